// Built-in outlines of the national territory used by the club coordinates check.
#pragma once

namespace qorn {

// Each row is a latitude and a longitude in decimal degrees; every table repeats its first
// row at the end.
inline constexpr int kItalyRoutingOutlinePoints = 52;
inline constexpr int kItalyMainOutlinePoints = 201;
inline constexpr int kItalyIslandOutlinePoints = 38;

// A coarse ring around the mainland and Sicily, used only by the path search.
extern const double kItalyRoutingOutline[kItalyRoutingOutlinePoints][2];
// The mainland and Sicily in one ring.
extern const double kItalyMainOutline[kItalyMainOutlinePoints][2];
// Sardinia.
extern const double kItalyIslandOutline[kItalyIslandOutlinePoints][2];

}  // namespace qorn
