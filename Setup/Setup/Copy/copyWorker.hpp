// CopyWorker: the thread that copies the file items the copy step hands to it, one after the
// other, and the hand-over between it and the steps' thread. An item goes through it thus:
//
//   Post(item)            steps' thread: copied at once when the worker is free, else it waits
//                         behind the item in progress (Waiting) and follows it when that ends well
//   host.CopyItem(item)   worker: the copy itself, which reports its bytes (AddBytes), a stop
//                         request (the answer of AddBytes) and its failure (Fail)
//   the end               worker: IsRunning turns false, unless the item behind follows at once;
//                         the steps then ask Error and answer it (ClearError, CopyAgain, TakeNext)
//   Stop                  steps' thread: a copy in progress stops, the thread ends
//
// One lock guards all of it, and the copy's transaction too (the lock is the transaction's): the
// worker's hand-over and the copies it leaves there are never seen half made by the other thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "Setup/Setup/State/copyItemState.hpp"
#include "Setup/Setup/State/setupLock.hpp"
#include "Setup/WinApp/cStringW.hpp"

class COpenVolumeBank;
class CopyWorker;

/// What the worker needs of the setup: the copy of one item. Called on the worker's thread,
/// without the lock.
class ICopyHost
{
public:
  virtual ~ICopyHost() = default;
  /// Copies `item` to its destination through `block` (CopyBlockBytes bytes), reading bank
  /// volumes through `volumeBank` (which keeps the last one open for the next item); reports its
  /// bytes and its failure to `worker`, and ends early when AddBytes says the copy stops.
  virtual void CopyItem(CopyWorker &worker, const CopyItemState &item, COpenVolumeBank &volumeBank, char *block) = 0;
};

/// What the copy page shows: the item in progress (or copied last) and the bytes so far.
struct CopyProgress
{
  int64_t bytes = 0;   ///< bytes written so far, by every item
  CStringW source;      ///< the item's source, as shown to the user
  CStringW destination; ///< the item's destination
};

/// The copy worker of one run. Its thread starts with the first item and is kept until Stop.
class CopyWorker
{
public:
  /// A worker without a thread yet, copying through `host`, guarded by `lock` (which must
  /// outlive it).
  CopyWorker(std::unique_ptr<ICopyHost> host, SetupLock &lock);
  /// Stops the copy and ends the thread.
  ~CopyWorker();
  CopyWorker(const CopyWorker &) = delete;
  CopyWorker &operator=(const CopyWorker &) = delete;

  /// @name The steps' side
  /// @{
  /// Hands `item` over: at once when the worker is free, else behind the copy in progress or
  /// behind a failure the steps have not answered yet (the worker goes on to it when the one
  /// before has ended well). The item's folders are made already.
  void Post(CopyItemState item);
  /// Starts the copy of the current item (again: a retry, or the item TakeNext took); the
  /// thread is made for the first item. When no thread can be made, the copy fails at once with
  /// an error that may be retried.
  void CopyAgain();
  /// Makes the item waiting behind one that failed the current item, once the failure is
  /// answered; false when none waits. CopyAgain then starts it.
  bool TakeNext();
  /// The destination of the current item.
  CStringW Destination();
  /// The worker copies an item (and then the next one, when one is handed over behind it).
  bool IsRunning();
  /// True when the worker copies `destination`, however spelled.
  bool CopiesTo(const CStringW &destination);
  /// The next item waits until the worker has ended (`waits`; steps' thread): it reads or
  /// changes what the copy in progress may touch.
  void SetWaitsForEnd(bool waits);
  /// True when the copy step has nothing to do until the worker has moved on: it runs with an
  /// item handed over behind it, or the next item waits for its end (SetWaitsForEnd).
  bool StepWaits();
  /// Waits while StepWaits, without asking the copy to stop.
  void WaitForStep();
  /// False while the worker runs; else out := the error of the last copy, and whether there is
  /// one.
  bool Error(CStringW &out);
  /// The last copy's error may be retried.
  bool RetryAllowed();
  /// Forgets the last copy's error: the user answered it.
  void ClearError();
  /// Rethrows (once) on the calling thread the exception that ended the worker's thread, if one
  /// did; asked when the worker is not running.
  void RethrowEnd();
  /// The progress for the copy page.
  CopyProgress Progress();
  /// The bytes written so far, by every item.
  int64_t CopiedBytes();
  /// Counts from 0 again (the copy begins).
  void ResetBytes();
  /// Takes `bytes` of a copy that did not count (failed, or dropped) back from the count.
  void TakeBackBytes(int64_t bytes);
  /// Asks a running copy to stop, waits for it and ends the thread; an item handed over behind
  /// it is never copied. The next Post starts a new thread.
  void Stop();
  /// @}

  /// @name The copy's side (the host, on the worker's thread)
  /// @{
  /// Counts `bytes` more written; true when the copy is to stop.
  bool AddBytes(int64_t bytes);
  /// The copy failed with `text`; `retryAllowed` when trying it again may help.
  void Fail(const CStringW &text, bool retryAllowed);
  /// @}

  /// Called on the steps' thread before the worker's thread is made: tests throw
  /// std::system_error there, as a system that has no thread to give does.
  std::function<void()> _beforeThreadStart;

  /// @name State (under _lock; tests read and set it to drive the steps)
  /// @{
  SetupLock &_lock;              ///< the copy's one lock: guards what follows and the transaction
  std::thread _thread;           ///< the worker thread, kept from the first item to the last
  SetupWakeUp _postedWakeUp;     ///< notified with _posted or _quit, for the worker thread
  SetupWakeUp _endWakeUp;        ///< notified when the worker has ended a copy, for WaitForStep
  bool _posted = false;          ///< an item waits for the worker thread
  bool _quit = false;            ///< the worker thread is to end
  int32_t _running = 0;          ///< the worker copies
  int32_t _stop = 0;             ///< the copy in progress is to stop
  std::exception_ptr _exception; ///< what ended the worker thread, for the steps' thread
  int64_t _copiedBytes = 0;      ///< bytes written so far
  /// The item the worker copies, or copied last (the one a retry copies again).
  CopyItemState _item;
  /// The item handed over while the worker copied the one before: the worker goes on to it
  /// without waiting for the steps' thread, unless the one before failed or the copy stops.
  std::optional<CopyItemState> _next;
  /// The next item waits until the worker has ended (steps' thread only).
  bool _waitsForEnd = false;
  CStringW _error;               ///< error text of the last copy; empty = no error
  int32_t _retryAllowed = 0;     ///< the last copy error may be retried
  /// @}

private:
  /// The thread's body: copies each item handed to it, until Stop ends it.
  void Run();
  /// The thread's entry: an exception ends the worker, and the copy step rethrows it.
  static void ThreadProc(CopyWorker *worker);

  std::unique_ptr<ICopyHost> _host; ///< the copy of one item
};
