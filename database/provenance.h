// Who made the data of a database or of a clubs registry: the code both stored records carry, and
// its text.
#pragma once

#include <cstdint>
#include <string>

namespace qorn {

inline constexpr int32_t kProvenanceLocal = 0;       // "non N.O.R.B.A"
inline constexpr int32_t kProvenanceFederation = 1;  // "N.O.R.B.A"
inline constexpr int32_t kProvenanceAltered = 2;     // "N.O.R.B.A (alterato)"
inline constexpr int32_t kProvenanceCustom = 3;      // "Custom DB"

// The text of a provenance code; "sconosciuto (codice: n)" for codes outside the table.
std::string ProvenanceText(int code);

}  // namespace qorn
