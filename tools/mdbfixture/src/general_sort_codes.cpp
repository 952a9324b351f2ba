#include "general_sort_codes.h"

namespace quorvane::mdbfixture {

// Index codes of characters U+0000..U+00FF in Access's "General" (legacy) text sort order, the
// order of text keys in Jet 4 indexes. One entry per character:
//   "S<hex>"          simple: the hex bytes stand for the character in the key
//   "I<hex>,<hex>"    international: key bytes, then one "extra" byte for the accent
//   "U<hex>"          unprintable: left out of the key, recorded after it with its position
//   "X"               ignored
// The codes are facts of the file format as recorded by the independent Access library Jackcess
// (Apache License 2.0) in its index code tables.
const char* const kGeneralSortCodes[256] = {
    "X", "U3", "U4", "U5", "U6", "U7", "U8", "U9",
    "UA", "S803", "S804", "S805", "S806", "S807", "UB", "UC",
    "UD", "UE", "UF", "U10", "U11", "U12", "U13", "U14",
    "U15", "U16", "U17", "U18", "U19", "U1A", "U1B", "U1C",
    "S7", "S9", "SA", "SC", "SE", "S10", "S12", "U80",
    "S14", "S16", "S18", "S2C", "S1A", "U82", "S1C", "S1E",
    "S36", "S38", "S3A", "S3C", "S3E", "S40", "S42", "S44",
    "S46", "S48", "S20", "S22", "S2E", "S30", "S32", "S24",
    "S26", "S4A", "S4C", "S4D", "S4F", "S51", "S53", "S55",
    "S57", "S59", "S5B", "S5C", "S5E", "S60", "S62", "S64",
    "S66", "S68", "S69", "S6B", "S6D", "S6F", "S71", "S73",
    "S75", "S76", "S78", "S27", "S29", "S2A", "S2B02", "S2B03",
    "S2B07", "S4A", "S4C", "S4D", "S4F", "S51", "S53", "S55",
    "S57", "S59", "S5B", "S5C", "S5E", "S60", "S62", "S64",
    "S66", "S68", "S69", "S6B", "S6D", "S6F", "S71", "S73",
    "S75", "S76", "S78", "S2B09", "S2B0B", "S2B0D", "S2B0F", "U1D",
    "U1E", "U1F", "U20", "U21", "U22", "U23", "U24", "U25",
    "U26", "U27", "U28", "U29", "U2A", "U2B", "U2C", "U2D",
    "U2E", "U2F", "U30", "U31", "U32", "U33", "U34", "U35",
    "U36", "U37", "U38", "U39", "U3A", "U3B", "U3C", "U3D",
    "S802", "S2B10", "S34A6", "S34A7", "S34A8", "S34A9", "S2B11", "S34AA",
    "S2B12", "S34AB", "I4A,3", "S3305", "S34AC", "U83", "S34AD", "S2B13",
    "S34AE", "S3304", "S3A", "S3C", "S2B14", "S34AF", "S34B0", "S34B1",
    "S2B15", "S38", "I64,3", "S3307", "S3712", "S3716", "S371A", "S2B16",
    "I4A,F", "I4A,E", "I4A,12", "I4A,19", "I4A,13", "I4A,1A", "S4A51", "I4D,1C",
    "I51,F", "I51,E", "I51,12", "I51,13", "I59,F", "I59,E", "I59,12", "I59,13",
    "I4F,68", "I62,19", "I64,F", "I64,E", "I64,12", "I64,19", "I64,13", "S3309",
    "I64,21", "I6F,F", "I6F,E", "I6F,12", "I6F,13", "I76,E", "S6D57", "S6B6B",
    "I4A,F", "I4A,E", "I4A,12", "I4A,19", "I4A,13", "I4A,1A", "S4A51", "I4D,1C",
    "I51,F", "I51,E", "I51,12", "I51,13", "I59,F", "I59,E", "I59,12", "I59,13",
    "I4F,68", "I62,19", "I64,F", "I64,E", "I64,12", "I64,19", "I64,13", "S330A",
    "I64,21", "I6F,F", "I6F,E", "I6F,12", "I6F,13", "I76,E", "S6D57", "I76,13",
};

}  // namespace quorvane::mdbfixture
