// Helpers of the document file code, defined in qorn_doc_file.cpp and shared with the merge's
// framing (aux_document.cpp) and the tests (not part of the document's interface).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/my_file.h"

namespace qorn {

class CGara;
class CGare;
class CStoredDataError;

namespace detail {

// A descriptor file that remembers the system's reason of its first failed write.
class CheckedFdFile : public CFdFile {
 public:
  bool Write(const void* buffer, size_t length) override;
  int Error() const { return error_; }

 private:
  int error_ = 0;
};

// An error message box with OK.
void ShowError(const std::string& text);
// The message of a body that could not be read: the damaged-file message, in the person's words,
// with the library's text after it when the library failed; the corrupt-file message otherwise.
std::string LoadFailureText(const CStoredDataError& error);
// Reseeds the random generator with the 4 bytes of the CRC (little-endian), the time mixed in.
void StirWithCrc(uint32_t crc);
// The message of a save that could not be written.
std::string SaveFailedText(const std::string& path, const std::string& reason);
// Why a save failed, in the person's words, from the system's error number: no permission, a
// full disk, a missing folder … The message names the file the person chose, so the reason never
// names the temporary file the save writes first. Any other error number gives the system's
// reason in Italian (SystemErrorText, with the number where it has no words of its own); none at
// all (0) gives `otherwise`.
std::string SaveFailureReason(int err, const std::string& otherwise);

}  // namespace detail
}  // namespace qorn
