// The one exception type for malformed stored data (document and database files).
#pragma once

#include <stdexcept>
#include <string>

namespace qorn {

// Raised when stored data cannot be read: an unexpected end of the data, or a failure of the
// cipher or the decompression (wrong key, damaged ciphertext or compressed data). what() is the
// program's own message, or the cipher library's English text when FromLibrary(), which the
// loader shows only after its own message that the file is damaged or incomplete. The loader
// catches it, shows the message and changes nothing.
class CStoredDataError : public std::runtime_error {
 public:
  explicit CStoredDataError(const std::string& text, bool fromLibrary = false)
      : std::runtime_error(text), m_fromLibrary(fromLibrary) {}
  // True when the text is the cipher or decompression library's own (shown as it is), false for
  // the program's own messages such as "Rilevata imprevista fine del file".
  bool FromLibrary() const { return m_fromLibrary; }

 private:
  bool m_fromLibrary;
};

// The message of an unexpected end of the stored data.
inline constexpr const char* kUnexpectedEndText = "Rilevata imprevista fine del file";
// The program's text of a payload that inflates beyond the stored-body limit (the loader shows
// its damaged-file message for it).
inline constexpr const char* kPayloadTooLargeText = "Dati compressi oltre il limite consentito";

}  // namespace qorn
