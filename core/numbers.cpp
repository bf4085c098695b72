#include "core/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace pondera {

namespace {

// The x87 extended format: a 64-bit significand with an explicit integer
// bit, then sign and 15-bit exponent (bias 16383).
struct ExtendedBits {
  std::uint64_t Significand;
  std::uint16_t SignExponent;
};

ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits;
  std::memcpy(&bits.Significand, &value, 8);
  std::memcpy(&bits.SignExponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

Extended FromBits(ExtendedBits bits) {
  Extended value = 0;
  std::memcpy(&value, &bits.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.SignExponent, 2);
  return value;
}

constexpr int ExtendedBias = 16383;

}  // namespace

IoError::IoError(int code) : PonderaError(IoMessage(code)), code_(code) {}

FloatOverflowError::FloatOverflowError() : PonderaError("Floating point overflow") {}

std::string IoMessage(int code) {
  switch (code) {
    case kIoFileNotFound:
      return "File not found";
    case kIoInvalidFilename:
      return "Invalid filename";
    case kIoTooManyOpenFiles:
      return "Too many open files";
    case kIoAccessDenied:
      return "File access denied";
    case kIoReadBeyondEnd:
      return "Read beyond end of file";
    case kIoDiskFull:
      return "Disk full";
    case kIoInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kIoInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoDiskFull;
    case EIO:
      // errno's EIO shares its number with "access denied"; report it as
      // the classic read fault instead.
      return 30;
    default:
      // Keep other causes apart from the codes above and from the reader's
      // own codes (100 and up).
      if (err >= kIoFileNotFound && err <= kIoAccessDenied) return 31;
      return err;
  }
}

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

Extended RoundToStored(Extended value) {
  ExtendedBits bits = BitsOf(value);
  const std::uint16_t sign = bits.SignExponent & 0x8000;
  int exponent = bits.SignExponent & 0x7fff;
  if (exponent == 0x7fff) throw FloatOverflowError();  // infinity or NaN
  if (exponent == 0) return 0;                         // zero or far below 2^-128

  // Keep 40 of the 64 significand bits. Adding half of the dropped part
  // before cutting rounds a dropped half away from zero.
  std::uint64_t significand = bits.Significand + (std::uint64_t{1} << 23);
  if (significand < bits.Significand) {
    significand = std::uint64_t{1} << 63;
    ++exponent;
  }
  significand &= ~((std::uint64_t{1} << 24) - 1);

  const int power = exponent - ExtendedBias;  // value in [2^power, 2^(power+1))
  if (power >= 127) throw FloatOverflowError();
  if (power < -128) return 0;
  return FromBits({significand, static_cast<std::uint16_t>(sign | exponent)});
}

StoredReal::StoredReal(Extended value) : value_(RoundToStored(value)) {}

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Prints with the C locale for this thread, so "." stays the point even
// after the window toolkit has taken over the user's regional settings.
class CLocaleScope {
 public:
  CLocaleScope() : saved_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(saved_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t saved_;
};

// 10^0 to 10^27: 5^27 still fits in 64 bits, so each is exact.
struct PowersOfTen {
  Extended Values[28];
  constexpr PowersOfTen() : Values() {
    Extended p = 1;
    for (Extended& v : Values) {
      v = p;
      p *= 10;
    }
  }
};
constexpr PowersOfTen Tens;

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The mantissa's digits without leading and trailing zeros, as long as
  // they fit: `trailingZeros` zeros stand behind them.
  std::uint64_t significand = 0;
  std::size_t significant = 0;
  std::size_t trailingZeros = 0;
  std::size_t digits = 0;
  std::size_t fractionDigits = 0;
  bool dot = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      fractionDigits += dot;
      if (c == '0') {
        ++trailingZeros;
        continue;
      }
      if (significant > 0) {
        significant += trailingZeros;
        for (; trailingZeros > 0 && significant <= 19; --trailingZeros) significand *= 10;
      }
      trailingZeros = 0;
      if (++significant <= 19) significand = significand * 10 + static_cast<unsigned>(c - '0');
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (digits == 0 && !dot) return {};
  bool exponentNegative = false;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    std::size_t exponentDigits = 0;
    while (i < n && IsDigit(text[i])) {
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return {};
  }
  if (i != n) return {};
  if (significant == 0) return {negative ? -0.0L : 0.0L, true};

  // Up to 19 significant digits and a power of ten up to 10^27 are both
  // exact, so one multiplication or division rounds the decimal value to
  // the nearest extended value, as the C library's conversion below does.
  if (significant <= 19) {
    const std::int64_t scale = (exponentNegative ? -exponent : exponent) -
                               static_cast<std::int64_t>(fractionDigits) +
                               static_cast<std::int64_t>(trailingZeros);
    if (scale >= -27 && scale <= 27) {
      const Extended m = static_cast<Extended>(significand);
      const Extended value = scale >= 0 ? m * Tens.Values[scale] : m / Tens.Values[-scale];
      return {negative ? -value : value, true};
    }
  }

  // The syntax checked above is a subset of strtold's, so the C library can
  // do the correctly rounded conversion; the C locale keeps "." the point.
  const std::string_view number = text.substr(start);
  char shortBuffer[128];
  std::string longBuffer;
  const char* begin;
  if (number.size() < sizeof shortBuffer) {
    std::memcpy(shortBuffer, number.data(), number.size());
    shortBuffer[number.size()] = '\0';
    begin = shortBuffer;
  } else {
    longBuffer.assign(number);
    begin = longBuffer.c_str();
  }
  const int savedErrno = errno;
  const Extended value = strtold_l(begin, nullptr, CLocale());
  errno = savedErrno;
  return {value, true};
}

namespace {

__extension__ typedef unsigned __int128 U128;

// Adds one unit in the last place to a text of decimal digits; returns true
// when the carry runs out of the left end.
bool IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  return true;
}

// Integer digits and the first `count` fraction digits of |value|, cut off
// (not rounded), by the C library's exact printing. Only needed for values
// and numbers of decimals the fast path cannot hold.
void ExactDigitsSlow(Extended magnitude, int count, std::string& integer, std::string& fraction) {
  // glibc prints the exact binary value when the precision covers every
  // fraction digit; 16500 digits cover the smallest long double.
  const int precision = count + 16500;
  std::string buffer(static_cast<std::size_t>(precision) + 5000, '\0');
  CLocaleScope cLocale;
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", precision, magnitude);
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t point = buffer.find('.');
  integer = buffer.substr(0, point);
  fraction = buffer.substr(point + 1, static_cast<std::size_t>(count));
}

// The text for the values that 128-bit fixed-point arithmetic holds, built in
// place; false for the others, which need the exact printing.
bool FormatFixedFast(bool negative, Extended magnitude, int decimals, std::string& text) {
  constexpr int MaxFastDecimals = 40;
  if (decimals > MaxFastDecimals) return false;
  // The integer part, and decimals + 1 fraction digits cut off; the last
  // one decides the rounding.
  const int wanted = decimals + 1;
  char fraction[MaxFastDecimals + 1];
  U128 integer = 0;
  const ExtendedBits bits = BitsOf(magnitude);
  std::uint64_t significand = bits.Significand;
  const int exponent = bits.SignExponent & 0x7fff;
  if (significand == 0) {
    std::memset(fraction, '0', static_cast<std::size_t>(wanted));
  } else {
    // magnitude = significand * 2^shift
    int shift = (exponent == 0 ? 1 : exponent) - ExtendedBias - 63;
    const int zeros = __builtin_ctzll(significand);
    significand >>= zeros;
    shift += zeros;
    const int bitLength = 64 - __builtin_clzll(significand);
    if (shift >= 0 && bitLength + shift <= 127) {
      integer = U128{significand} << shift;
      std::memset(fraction, '0', static_cast<std::size_t>(wanted));
    } else if (shift < 0 && -shift <= 124) {
      const int fractionBits = -shift;
      const U128 mask = (U128{1} << fractionBits) - 1;
      integer = fractionBits >= 64 ? 0 : significand >> fractionBits;
      U128 rest = U128{significand} & mask;
      for (int k = 0; k < wanted; ++k) {
        rest *= 10;
        fraction[k] = static_cast<char>('0' + static_cast<int>(rest >> fractionBits));
        rest &= mask;
      }
    } else if (shift < 0 && wanted <= 18) {
      // Below 2^-60: every digit up to the 18th decimal is 0.
      std::memset(fraction, '0', static_cast<std::size_t>(wanted));
    } else {
      return false;
    }
  }

  // Half away from zero. A carry out of the fraction only happens with
  // fraction bits, where the integer part is below 2^63.
  bool carry = fraction[decimals] >= '5';
  for (int k = decimals - 1; carry && k >= 0; --k) {
    if (fraction[k] == '9') {
      fraction[k] = '0';
    } else {
      ++fraction[k];
      carry = false;
    }
  }
  if (carry) ++integer;

  char digits[40];
  int count = 0;
  if (integer >> 64 == 0) {
    std::uint64_t small = static_cast<std::uint64_t>(integer);
    do {
      digits[count++] = static_cast<char>('0' + small % 10);
      small /= 10;
    } while (small != 0);
  } else {
    do {
      digits[count++] = static_cast<char>('0' + static_cast<int>(integer % 10));
      integer /= 10;
    } while (integer != 0);
  }
  text.reserve(static_cast<std::size_t>(count + decimals + 2));
  if (negative) text += '-';
  while (count > 0) text += digits[--count];
  if (decimals > 0) {
    text += '.';
    text.append(fraction, static_cast<std::size_t>(decimals));
  }
  return true;
}

}  // namespace

std::string FormatFixed(Extended value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero keeps its "-" too: "-0.00" is what a small negative value
  // writes, and reading that text back gives negative zero, which must write
  // the same text again.
  const bool negative = std::signbit(value);
  const Extended magnitude = negative ? -value : value;
  std::string text;
  if (FormatFixedFast(negative, magnitude, decimals, text)) return text;

  // The rest is printed exactly: the integer part and decimals + 1 fraction
  // digits, cut off; the last one decides the rounding.
  std::string integer;
  std::string fraction;
  ExactDigitsSlow(magnitude, decimals + 1, integer, fraction);

  const bool roundUp = fraction.back() >= '5';
  fraction.pop_back();
  if (roundUp && IncrementDigits(fraction) && IncrementDigits(integer)) integer = "1" + integer;

  text.reserve(integer.size() + fraction.size() + 2);
  if (negative) text += '-';
  text += integer;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
  return text;
}

std::string FormatShortest(StoredReal value) {
  if (value.Value() == 0) return "0";
  char buffer[64];
  CLocaleScope cLocale;
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, value.Value());
    const ParsedNumber back = ParseNumber(buffer);
    if (back.accepted && RoundToStored(back.value) == value.Value()) return buffer;
  }
  return buffer;
}

}  // namespace pondera
