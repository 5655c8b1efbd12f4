/*
 * Expands name formats such as %h.host_cxt/%n.rtc from a component's properties and splits the
 * resulting paths into the id and kind pairs used for naming.
 */
#include "rtm/NameFormat.h"

#include <unistd.h>

namespace RTC {

namespace {

std::string hostName() {
  // One byte is kept back so that the buffer stays terminated even if the name is cut off.
  char buffer[256] = {0};
  if (gethostname(buffer, sizeof(buffer) - 1) != 0) return "localhost";
  return buffer;
}

std::string expand(char code, const coil::Properties& props) {
  switch (code) {
    case 'n': return props.getProperty("instance_name");
    case 't':
    case 'm': return props.getProperty("type_name");
    case 'v': return props.getProperty("version");
    case 'V': return props.getProperty("vendor");
    case 'c': return props.getProperty("category");
    case 'i': return props.getProperty("implementation_id");
    case 'h': return hostName();
    case 'M': return props.getProperty("manager.name");
    case 'p': return std::to_string(getpid());
    case '%': return "%";
    // An unknown code stays in the text as written.
    default: return std::string("%") + code;
  }
}

}  // namespace

std::string formatName(const std::string& format, const coil::Properties& props) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A lone % at the end is copied as it is.
    if (format[i] == '%' && i + 1 < format.size()) {
      out += expand(format[++i], props);
    } else {
      out += format[i];
    }
  }
  return out;
}

// Empty parts are skipped, and the kind follows the last dot: /a.b.host_cxt//Foo0.rtc gives (a.b,
// host_cxt) and (Foo0, rtc). A part without a dot has an empty kind.
std::vector<std::pair<std::string, std::string>> splitNamePath(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> parts;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    if (!part.empty()) {
      const size_t dot = part.rfind('.');
      if (dot == std::string::npos) {
        parts.emplace_back(part, "");
      } else {
        parts.emplace_back(part.substr(0, dot), part.substr(dot + 1));
      }
    }
    begin = end + 1;
  }
  return parts;
}

}  // namespace RTC
