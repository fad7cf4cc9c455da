// The default allocator object and the pointers to it, all constant-initialised.
#include "Es/Memory/memFunctions.hpp"

MemFunctions MemFunctionsDefault;
MemFunctions *MemFunctionsCurrent = &MemFunctionsDefault;
MemFunctions *MemFunctionsSecondary = &MemFunctionsDefault;
