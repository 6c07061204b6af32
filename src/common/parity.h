// The parity of a serial line, in one encoding for the download, its serial adapter, the command line
// and the simulated PLC. Each edge turns it into what its own library takes (QSerialPort, termios,
// libmodbus) in one place.
#pragma once

#include <cstdint>
#include <optional>

namespace common {

// The numbers are those the download's framing has always carried to the library: 0 none, 1 odd, 2 even.
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2 };

// The letter a framing such as "8E1", or plcsim's --parity, names it by: N, E or O.
constexpr std::optional<Parity> parityFromLetter(char letter) {
    switch (letter) {
        case 'N': return Parity::None;
        case 'E': return Parity::Even;
        case 'O': return Parity::Odd;
        default: return std::nullopt;
    }
}

constexpr char parityLetter(Parity parity) {
    switch (parity) {
        case Parity::None: return 'N';
        case Parity::Even: return 'E';
        case Parity::Odd: return 'O';
    }
    return 'N';
}

static_assert(parityFromLetter(parityLetter(Parity::Odd)) == Parity::Odd &&
              parityFromLetter(parityLetter(Parity::Even)) == Parity::Even &&
              parityFromLetter(parityLetter(Parity::None)) == Parity::None);

}  // namespace common
