/*
 * Decodes the text up to its first NUL and passes on Base64Decode's result.
 */
#include "foundation/base64.h"
#include "foundation/text_helpers.h"

namespace qorn {

int CStringEx::DecodeBase64(void* out, int maxLength) const {
  return Base64Decode(c_str(), out, maxLength);
}

}  // namespace qorn
