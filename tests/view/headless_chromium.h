// A headless Chromium driven over its DevTools pipe, for the browser tests of the HTML page.
//
// The browser runs as a child process with a profile of its own, reads DevTools commands on its
// file descriptor 3 and answers on 4 (--remote-debugging-pipe), one NUL-terminated JSON message
// each. Every wait is bounded; the destructor closes the browser and kills it by its pid when
// it does not end within a few seconds.
//
//   HeadlessChromium browser(HeadlessChromium::Find(), profileDir);
//   browser.Open("file:///tmp/page.html");
//   const nlohmann::json title = browser.Evaluate("document.title");
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace atlas {

class HeadlessChromium {
 public:
  // The chromium program on the PATH; empty when there is none.
  static std::string Find();

  // Starts `program`; throws std::runtime_error when it cannot be started.
  HeadlessChromium(const std::string& program, const std::string& profileDir);
  ~HeadlessChromium();
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  // Opens a page of `width` by `height` CSS pixels at `url` and waits for its load event.
  void Open(const std::string& url, int width = 1280, int height = 800);
  // The value of a JavaScript expression in the page (returned by value).
  nlohmann::json Evaluate(const std::string& expression);
  // A left click at (x, y) in CSS pixels of the page.
  void Click(double x, double y);
  // A PNG screenshot of the page.
  std::vector<unsigned char> Screenshot();
  // Script errors and console errors seen so far, one line each.
  std::vector<std::string> Errors();

  // Sends a DevTools command (to the page when `toPage`) and returns its result; throws
  // std::runtime_error on an error answer or after 30 seconds without one.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params, bool toPage = true);

 private:
  void Send(const nlohmann::json& message);
  // The next message, waiting at most until `deadline` (steady clock seconds); null on time-out.
  nlohmann::json Receive(double deadline);
  void Note(const nlohmann::json& event);
  void WaitForEvent(const std::string& method, double seconds);

  pid_t pid = -1;
  int toBrowser = -1;
  int fromBrowser = -1;
  int nextId = 1;
  std::string buffer;
  std::string session;
  std::vector<nlohmann::json> events;
  std::vector<std::string> errors;
};

}  // namespace atlas
