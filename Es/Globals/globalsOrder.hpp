// The order in which the process-wide globals of the libraries are built at start-up.
#pragma once

/// Construction priorities of the globals (GCC's init_priority): a lower value is built earlier
/// and, since each global registers its destruction when it is built, destroyed later. Globals
/// without a priority (a program's own objects by default) are built after all of these.
/// C++ leaves the order across source files open; these priorities fix it whatever the link
/// order. The frame, the allocator object, the FastCAlloc registry and the psapi binding need
/// none: they are constant-initialised, valid from the first instruction to the last.
enum GlobalsOrder
{
  GlobalsOrderTerminateHandler = 101, ///< a program's terminate handler, before anything that can throw
  GlobalsOrderProfiler = 1000,       ///< psapi binding, both profilers, calibration, profiling thread
  GlobalsOrderFreeOnDemand = 1100,   ///< the configuration library's free-on-demand list
  GlobalsOrderStringBanks = 1200,    ///< the two string banks with their empty banked strings
  GlobalsOrderLinkTracker = 1300,    ///< TrackLLinksNull
  GlobalsOrderBankEntryNil = 1400,   ///< the bank reader's map nil item
  GlobalsOrderProgram = 2000,        ///< a program's objects that precede the stream library
  GlobalsOrderMainThread = 2100,     ///< recording of MainThreadId
  GlobalsOrderEventPool = 2150,      ///< EventPoolInstance, which outlives the stream globals using it
  GlobalsOrderStreamLibrary = 2200,  ///< stringtable list, preprocessor hooks, bank list, page list, file server
  GlobalsOrderParamFile = 2400,      ///< the configuration library's globals
};

/// Gives a namespace-scope object of class type its place in the start-up order.
#define GS_GLOBAL_ORDER(order) __attribute__((init_priority(order)))
