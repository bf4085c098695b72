// Number helpers shared by the whole program: the 6-byte stored real (StoredReal),
// the one reader of decimal numbers (ParseNumber), the one fixed-point writer
// (FormatFixed), and the errors that file access and real overflow raise.
//
// Every stored value is rounded to a 40-bit significand; every product and
// sum is computed with a 64-bit significand first. The two-decimal results
// the user sees depend on that order of roundings, so all arithmetic on
// stored values goes through Extended and back through StoredReal.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pondera {

// The intermediate type: a 64-bit significand, rounding to nearest. On
// x86-64 that is the x87 extended format of long double; StoredReal also relies
// on its bit layout.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "Pondera needs long double to be the x87 80-bit extended format "
              "(64-bit significand), as on x86-64 Linux; this compiler or target "
              "does not provide it.");

// Base of every error that ends a running operation and reaches the user as
// a message box (or standard error in the batch tool).
class PonderaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file failure. Codes below 100 stand for the operating system's causes,
// 100 and above for the text-file reader's.
class IoError : public PonderaError {
 public:
  explicit IoError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

class FloatOverflowError : public PonderaError {
 public:
  FloatOverflowError();
};

// I/O error codes the program raises itself.
constexpr int kIoFileNotFound = 2;
constexpr int kIoInvalidFilename = 3;
constexpr int kIoTooManyOpenFiles = 4;
constexpr int kIoAccessDenied = 5;
constexpr int kIoReadBeyondEnd = 100;
constexpr int kIoDiskFull = 101;
constexpr int kIoInvalidNumericInput = 106;

// The message for an I/O error code ("File not found", "I/O error 42").
std::string IoMessage(int code);

// The I/O error code for an operating-system errno value.
int IoCodeFromErrno(int err);

// A message as the error boxes show it: a full stop is added when the last
// character comes after "." in character order, as letters and digits do.
std::string WithFullStop(std::string message);

// A value as stored: at most 40 significant bits, or exactly 0. Building one
// from an Extended rounds the significand (a dropped half rounds away from
// zero), turns magnitudes below 2^-128 into 0 and raises FloatOverflowError
// for magnitudes of 2^127 and more.
class StoredReal {
 public:
  constexpr StoredReal() = default;
  explicit StoredReal(Extended value);

  constexpr Extended Value() const { return value_; }
  constexpr operator Extended() const {
    return value_;
  }  // NOLINT: a stored value reads as a number

  friend constexpr bool operator==(StoredReal a, StoredReal b) { return a.value_ == b.value_; }

 private:
  Extended value_ = 0;
};

// Rounds to the stored format; the same as StoredReal(value).Value().
Extended RoundToStored(Extended value);

struct ParsedNumber {
  Extended value = 0;
  bool accepted = false;
};

// Reads a decimal number: leading blanks (spaces only), an optional sign, a
// mantissa of digits with at most one ".", an optional exponent ("E" or "e",
// optional sign, digits), then the end of the text. "." is the decimal point
// whatever the locale; hex, "inf", "nan", commas and trailing blanks are
// rejected. A mantissa without digits (a lone ".") reads as 0. The value is
// the decimal rounded to the nearest 64-bit significand.
ParsedNumber ParseNumber(std::string_view text);

// Writes "-" for a negative value (negative zero included), the integer
// digits (at least one), then "." and exactly `decimals` digits, rounded
// half away from zero on the exact binary value (0.125 gives 0.13).
std::string FormatFixed(Extended value, int decimals);

// The shortest decimal text that ParseNumber reads back to the same stored
// value.
std::string FormatShortest(StoredReal value);

}  // namespace pondera
