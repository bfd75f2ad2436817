#pragma once

// The instructions the processor runs, as the C library found them when the program
// started: the processor has them and the system saves their registers. Asking again
// would question the processor at every call, and on a virtual machine each question is
// a trap to the hypervisor. The code built for them lies in files of its own, compiled
// with the matching flags and called only where these say yes.

namespace pc {

bool HasAvx2();
// AVX-512 F, BW and VL, with POPCNT.
bool HasAvx512();
// All of HasAvx512, and the byte permutes of VBMI.
bool HasAvx512Vbmi();

}  // namespace pc
