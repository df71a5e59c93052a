#pragma once
// Number texts exactly as the module shows them on screen and sends to the host. All output uses
// "." as the decimal mark whatever the process locale is.
#include <cstdint>
#include <string>

namespace lotus {

// Fixed decimals (negative counts as 0, more than 99 as 99, the format's limit). Halves round away
// from zero, judged on the exact binary value (0.125 -> "0.13", but 2.675 is stored below the half
// and gives "2.67"). A negative value that rounds to zero prints without a sign.
// NaN prints "NaN", infinities "Infinity" and "-Infinity".
std::string FormatFixed(double v, int decimals);
inline std::string F0(double v) { return FormatFixed(v, 0); }
inline std::string F6(double v) { return FormatFixed(v, 6); }

// At least two digits, sign in front: "05", "-05", "123".
std::string D2(std::int64_t v);

// Up to 15 significant digits (halves away from zero), no trailing zeros; fixed notation when the
// decimal exponent lies in (-5, 15), otherwise "1.5E+20" / "1E-05".
std::string FormatGeneral(double v);

// The shortest digits that read back as the same float, laid out like FormatGeneral.
std::string FormatFloat(float v);

std::string FormatInt(std::int64_t v);

}  // namespace lotus
