/*
 * Checks texts in a single forward pass that stops at the terminating zero. No number is computed,
 * so a long run of digits cannot overflow.
 */
#include "destinations/text_checks.h"

namespace atlas {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSign(char c) { return c == '+' || c == '-'; }

// Moves past a run of digits; true when there was at least one.
bool SkipDigits(const char*& text) {
  const char* begin = text;
  while (IsDigit(*text)) ++text;
  return text != begin;
}

}  // namespace

bool IsInteger(const char* text) {
  if (text == nullptr || (!IsDigit(*text) && !IsSign(*text))) return false;
  ++text;
  // The result is ignored because the first character is enough on its own, as in "7".
  SkipDigits(text);
  return *text == '\0';
}

bool IsDecimal(const char* text) {
  if (text == nullptr) return false;
  if (IsSign(*text)) ++text;
  SkipDigits(text);
  if (*text != '.') return false;
  ++text;
  // SkipDigits has to run first, as it moves text to the character tested next. "-.5" passes; "5."
  // fails for want of a digit after the point.
  return SkipDigits(text) && *text == '\0';
}

bool IsPrintable(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (; *text != '\0'; ++text) {
    // The cast makes bytes from 128 up negative even where plain char is unsigned, so one
    // comparison refuses them together with the control codes.
    const signed char code = static_cast<signed char>(*text);
    if (code < 32) return false;
  }
  return true;
}

}  // namespace atlas
