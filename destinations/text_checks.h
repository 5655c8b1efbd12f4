// Text checks for the occupant model's input: integer, decimal and printable texts.
//
// Each takes a zero-terminated text (a null pointer counts as the empty text) and compares
// characters as signed 8-bit codes, so bytes of 128 and above are never printable.
#pragma once

namespace atlas {

// A digit, "+" or "-", then digits only; a lone sign counts.
bool IsInteger(const char* text);
// An optional sign, any digits, ".", at least one digit, and nothing else.
bool IsDecimal(const char* text);
// Not empty, and every code from 32 to 127.
bool IsPrintable(const char* text);

}  // namespace atlas
