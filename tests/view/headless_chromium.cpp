/*
 * Starts a Chromium child process and talks to it through two pipes, one JSON message per
 * NUL-terminated string. Call numbers a command, sends it and reads until the answer with that
 * number arrives; whatever comes in between goes to Note, which keeps events and collects errors.
 * Open must come before the page methods, since it creates the page and stores the session that
 * Call attaches to page commands. The destructor asks the browser to close, waits, and kills it if
 * needed.
 */
#include "tests/view/headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/view/view_test_support.h"

namespace atlas {

namespace {

// A steady clock does not jump when the system time is changed, so deadlines built on it hold.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double kCallSeconds = 30.0;

}  // namespace

std::string HeadlessChromium::Find() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::string dir;
  // PATH order decides first; within one directory "chromium" is preferred to "chromium-browser".
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return std::string();
}

HeadlessChromium::HeadlessChromium(const std::string& program, const std::string& profileDir) {
  int commands[2];
  int answers[2];
  if (::pipe(commands) != 0 || ::pipe(answers) != 0) throw std::runtime_error("cannot make the DevTools pipes");
  const std::string profile = "--user-data-dir=" + profileDir;
  const std::string log = profileDir + "/chromium.log";
  pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  if (pid == 0) {
    // Move both ends clear of 3 and 4 first, then put them there.
    const int in = ::fcntl(commands[0], F_DUPFD, 10);
    // F_DUPFD picks the lowest free descriptor from 10 up. If a pipe end already sat on 3 or 4, a
    // direct dup2 could overwrite the other end before it was moved.
    const int out = ::fcntl(answers[1], F_DUPFD, 10);
    ::dup2(in, 3);
    ::dup2(out, 4);
    // O_CREAT makes the file but not its folder, so the profile folder has to exist by now for the
    // log to be written.
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(logFd, 1);
    ::dup2(logFd, 2);
    // Starts at 5 to keep 3 and 4. It also drops the child's copy of the parent's write end; with
    // that open, the browser would never see its command pipe end.
    for (int fd = 5; fd < 1024; ++fd) ::close(fd);
    const char* args[] = {program.c_str(),       "--headless",           "--no-sandbox",
                          "--disable-gpu",       "--remote-debugging-pipe", profile.c_str(),
                          "--no-first-run",      "--no-default-browser-check", "--disable-extensions",
                          "--disable-background-networking", "--disable-sync", "--mute-audio",
                          "about:blank",         nullptr};
    ::execv(program.c_str(), const_cast<char* const*>(args));
    ::_exit(127);
  }
  ::close(commands[0]);
  ::close(answers[1]);
  toBrowser = commands[1];
  fromBrowser = answers[0];
  ::signal(SIGPIPE, SIG_IGN);
}

HeadlessChromium::~HeadlessChromium() {
  // No child to close or reap.
  if (pid <= 0) return;
  try {
    Call("Browser.close", nlohmann::json::object(), false);
  } catch (const std::exception&) {
    // Killed below.
  }
  ::close(toBrowser);
  // The 5 seconds begin only after the close command was answered or failed, and that command has
  // its own 30 second limit.
  const double deadline = Now() + 5.0;
  int status = 0;
  // With WNOHANG, 0 means still running; any other result ends the wait, and a finished child is
  // reaped by it.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::close(fromBrowser);
}

void HeadlessChromium::Send(const nlohmann::json& message) {
  std::string text = message.dump();
  // JSON escapes control characters inside strings, so a NUL can only be the end of a message.
  text.push_back('\0');
  std::size_t written = 0;
  while (written < text.size()) {
    // A pipe may take only part of a long message; the loop sends the rest.
    const ssize_t n = ::write(toBrowser, text.data() + written, text.size() - written);
    // The constructor ignores SIGPIPE, so writing to a browser that has ended fails here and does
    // not end the test process.
    if (n <= 0) throw std::runtime_error("the browser's DevTools pipe is closed");
    written += static_cast<std::size_t>(n);
  }
}

nlohmann::json HeadlessChromium::Receive(double deadline) {
  while (true) {
    // One read can bring several messages or half of one. Complete ones are served from the buffer
    // first, even past the deadline; a partial one waits there for its rest.
    const std::size_t end = buffer.find('\0');
    if (end != std::string::npos) {
      const std::string message = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return nlohmann::json::parse(message);
    }
    const double left = deadline - Now();
    if (left <= 0.0) return nullptr;
    pollfd p{fromBrowser, POLLIN, 0};
    // The added millisecond keeps a remainder under 1 ms from becoming a zero timeout and a busy
    // loop. A time-out or an interrupted poll goes round again, where the deadline is checked.
    if (::poll(&p, 1, static_cast<int>(left * 1000.0) + 1) <= 0) continue;
    char chunk[65536];
    const ssize_t n = ::read(fromBrowser, chunk, sizeof(chunk));
    // poll also reports a closed pipe, and read then returns 0.
    if (n <= 0) throw std::runtime_error("the browser ended");
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

void HeadlessChromium::Note(const nlohmann::json& event) {
  const std::string method = event.value("method", "");
  const nlohmann::json params = event.value("params", nlohmann::json::object());
  if (method == "Runtime.exceptionThrown") {
    errors.push_back("exception: " + params.at("exceptionDetails").dump());
  } else if (method == "Runtime.consoleAPICalled" && params.value("type", "") == "error") {
    errors.push_back("console.error: " + params.at("args").dump());
  } else if (method == "Log.entryAdded" && params.at("entry").value("level", "") == "error") {
    errors.push_back("log: " + params.at("entry").value("text", ""));
  }
  // Kept whatever its kind, so that WaitForEvent can find an event that arrived while a Call was
  // reading.
  events.push_back(event);
}

nlohmann::json HeadlessChromium::Call(const std::string& method, const nlohmann::json& params, bool toPage) {
  const int id = nextId++;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
  // Before Open the session is empty, and even a page command goes to the browser itself.
  if (toPage && !session.empty()) message["sessionId"] = session;
  Send(message);
  // Set once for the whole wait, so a stream of events cannot extend it.
  const double deadline = Now() + kCallSeconds;
  while (true) {
    const nlohmann::json answer = Receive(deadline);
    if (answer.is_null()) throw std::runtime_error("no answer to " + method + " within 30 s");
    // Events carry no id and read as -1, which never matches because ids start at 1.
    if (answer.value("id", -1) != id) {
      Note(answer);
      continue;
    }
    if (answer.contains("error")) throw std::runtime_error(method + ": " + answer["error"].dump());
    return answer.value("result", nlohmann::json::object());
  }
}

void HeadlessChromium::WaitForEvent(const std::string& method, double seconds) {
  // The event may already have arrived during an earlier Call, and waiting for a second one would
  // time out.
  for (const nlohmann::json& event : events) {
    if (event.value("method", "") == method) return;
  }
  const double deadline = Now() + seconds;
  while (true) {
    const nlohmann::json message = Receive(deadline);
    if (message.is_null()) throw std::runtime_error("no " + method + " within the time allowed");
    Note(message);
    if (message.value("method", "") == method) return;
  }
}

void HeadlessChromium::Open(const std::string& url, int width, int height) {
  // The page starts blank so that error reporting and the screen size are in place before the real
  // URL loads.
  const nlohmann::json target = Call("Target.createTarget", {{"url", "about:blank"}}, false);
  session = Call("Target.attachToTarget", {{"targetId", target.at("targetId")}, {"flatten", true}}, false)
                .at("sessionId")
                .get<std::string>();
  Call("Runtime.enable", nlohmann::json::object());
  Call("Log.enable", nlohmann::json::object());
  Call("Page.enable", nlohmann::json::object());
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  // Forgets earlier load events, which would otherwise satisfy the wait below at once. Collected
  // errors are kept.
  events.clear();
  Call("Page.navigate", {{"url", url}});
  WaitForEvent("Page.loadEventFired", kCallSeconds);
}

nlohmann::json HeadlessChromium::Evaluate(const std::string& expression) {
  // awaitPromise makes an expression that yields a promise answer with its settled value.
  const nlohmann::json result =
      Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  if (result.contains("exceptionDetails")) {
    throw std::runtime_error("script error in " + expression + ": " + result["exceptionDetails"].dump());
  }
  // A result such as undefined has no "value" field and comes back as null.
  return result.at("result").value("value", nlohmann::json());
}

void HeadlessChromium::Click(double x, double y) {
  // Moves the pointer first, so the page sees it arrive before the button goes down.
  Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    Call("Input.dispatchMouseEvent",
         {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"buttons", 1}, {"clickCount", 1}});
  }
}

std::vector<unsigned char> HeadlessChromium::Screenshot() {
  return DecodeBase64(Call("Page.captureScreenshot", {{"format", "png"}}).at("data").get<std::string>());
}

std::vector<std::string> HeadlessChromium::Errors() {
  // Collect what arrived since the last call.
  while (true) {
    // Reading stops once 50 ms pass without a message. The list is never emptied, so a later call
    // repeats the earlier errors.
    const nlohmann::json message = Receive(Now() + 0.05);
    if (message.is_null()) break;
    Note(message);
  }
  return errors;
}

}  // namespace atlas
