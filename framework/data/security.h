// The save-file cipher: turns a text into a self-contained enciphered text and back under
// a pass phrase.
//
// Enciphered text = Base64 (standard alphabet, '=' padding, no line breaks) of
//   salt (32 random bytes) | initialisation vector (32 random bytes) | cipher text,
// where the cipher text is the UTF-8 plain text with PKCS #7 padding, enciphered with
// Rijndael (256-bit block and key) in CBC mode under the key that PBKDF2-HMAC-SHA1 derives
// from the pass phrase and the salt in DerivationIterations rounds. This is the save
// file's format: every build must write and read it byte for byte alike.
//
// Static operations only; no state is kept between calls, so calls from any thread are
// independent. Texts are UTF-8; byte sequences that are not valid UTF-8 become U+FFFD in
// both directions, so a round trip always returns well-formed text.
//
// Failures: Decrypt raises FormatError for text that is not Base64, CryptographicError
// for data too short to hold salt and initialisation vector, a cipher text that is not
// whole blocks, or padding that does not check (a wrong pass phrase or damaged data).
// Encrypt raises CryptographicError only if the system's secure random generator fails,
// rather than encipher under a salt and vector that are not random. The caller catches
// Security::Error close to the call.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Plumvane {

class Security {
public:
  Security() = delete;

  class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };
  // The enciphered text is not valid Base64.
  class FormatError : public Error {
  public:
    using Error::Error;
  };
  // The data does not decipher under the pass phrase, or no secure random bytes were had.
  class CryptographicError : public Error {
  public:
    using Error::Error;
  };

  // Bits of the derived key; Keysize / 8 bytes is also the length of the salt, of the
  // initialisation vector and of the cipher's block.
  static constexpr std::int32_t Keysize = 256;
  static constexpr std::int32_t DerivationIterations = 1000;

  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
  static std::array<std::uint8_t, Keysize / 8> Generate256BitsOfRandomEntropy();
};

}  // namespace Plumvane
