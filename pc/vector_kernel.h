#pragma once

// The namespace of a vector kernel, the code in a file of its own that one set of
// instructions runs. A program's build has the processor's own instructions in it
// (`native`). The tests build each kernel a second time against portable versions of the
// same instructions (VOC_PORTABLE_KERNELS, pc/testing/portable_intrinsics.h) into
// `portable`, so that its tests run on a processor without them; the two never meet in
// one program.

#if defined(VOC_PORTABLE_KERNELS)
#define VOC_KERNEL_NAMESPACE portable
#else
#define VOC_KERNEL_NAMESPACE native
#endif
