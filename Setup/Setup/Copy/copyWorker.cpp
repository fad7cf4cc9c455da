// The copy worker: its thread, and the hand-over of items between it and the steps' thread.
#include "Setup/Setup/Copy/copyWorker.hpp"

#include <mutex>
#include <system_error>
#include <utility>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Setup/Copy/copyFiles.hpp"
#include "Setup/Setup/Copy/openVolumeBank.hpp"

CopyWorker::CopyWorker(std::unique_ptr<ICopyHost> host, SetupLock &lock) : _lock(lock), _host(std::move(host)) {}

CopyWorker::~CopyWorker()
{
  Stop();
}

void CopyWorker::Post(CopyItemState item)
{
  {
    std::lock_guard<SetupLock> guard(_lock);
    // Behind a copy in progress, or one whose failure the steps have not yet answered, the item
    // waits: the worker goes on to it when the one before has ended well.
    if (_running || !_error.IsEmpty() || _exception)
    {
      _next = std::move(item);
      return;
    }
    _item = std::move(item);
    _stop = 0;
    _retryAllowed = 0;
  }
  CopyAgain();
}

void CopyWorker::CopyAgain()
{
  {
    std::lock_guard<SetupLock> guard(_lock);
    _running = 1;
    _posted = true;
    _postedWakeUp.Notify();
  }
  // One thread copies the items one after the other: a thread started and ended for each item
  // costs more than the copy of a small file (under Wine, milliseconds).
  if (_thread.joinable()) return;
  try
  {
    if (_beforeThreadStart) _beforeThreadStart();
    _thread = std::thread(ThreadProc, this);
  }
  catch (const std::system_error &)
  {
    // No worker will clear the flag: the step machine takes this as a failed copy.
    std::lock_guard<SetupLock> guard(_lock);
    _posted = false;
    _running = 0;
    _error = L"Cannot create Thread.";
    _retryAllowed = 1;
  }
}

bool CopyWorker::TakeNext()
{
  std::lock_guard<SetupLock> guard(_lock);
  if (!_next) return false;
  _item = std::move(*_next);
  _next.reset();
  return true;
}

CStringW CopyWorker::Destination()
{
  std::lock_guard<SetupLock> guard(_lock);
  return _item.destination;
}

bool CopyWorker::IsRunning()
{
  std::lock_guard<SetupLock> guard(_lock);
  return _running != 0;
}

bool CopyWorker::CopiesTo(const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(_lock);
  return _running && SamePath(_item.destination, destination);
}

void CopyWorker::SetWaitsForEnd(bool waits)
{
  _waitsForEnd = waits;
}

bool CopyWorker::StepWaits()
{
  std::lock_guard<SetupLock> guard(_lock);
  return _running && (_next || _waitsForEnd);
}

void CopyWorker::WaitForStep()
{
  std::lock_guard<SetupLock> guard(_lock);
  WaitUntil(_lock, _endWakeUp, [this] { return !(_running && (_next || _waitsForEnd)); });
}

bool CopyWorker::Error(CStringW &out)
{
  std::lock_guard<SetupLock> guard(_lock);
  if (_running) return false;
  out = _error;
  return !out.IsEmpty();
}

bool CopyWorker::RetryAllowed()
{
  std::lock_guard<SetupLock> guard(_lock);
  return _retryAllowed != 0;
}

void CopyWorker::ClearError()
{
  std::lock_guard<SetupLock> guard(_lock);
  _error.Empty();
}

void CopyWorker::RethrowEnd()
{
  std::lock_guard<SetupLock> guard(_lock);
  if (_exception) std::rethrow_exception(std::exchange(_exception, nullptr));
}

CopyProgress CopyWorker::Progress()
{
  std::lock_guard<SetupLock> guard(_lock);
  return CopyProgress{_copiedBytes, _item.source, _item.destination};
}

int64_t CopyWorker::CopiedBytes()
{
  std::lock_guard<SetupLock> guard(_lock);
  return _copiedBytes;
}

void CopyWorker::ResetBytes()
{
  std::lock_guard<SetupLock> guard(_lock);
  _copiedBytes = 0;
}

void CopyWorker::TakeBackBytes(int64_t bytes)
{
  std::lock_guard<SetupLock> guard(_lock);
  _copiedBytes -= bytes;
}

void CopyWorker::Stop()
{
  {
    std::lock_guard<SetupLock> guard(_lock);
    if (_running) _stop = 1;
    _quit = true;
    _postedWakeUp.Notify();
  }
  // Never under the lock: the worker takes it to publish its progress.
  if (_thread.joinable()) _thread.join();
  std::lock_guard<SetupLock> guard(_lock);
  _quit = false;
  // An item handed over behind the last is never copied: its line names a file this run did
  // not put in place, which the rollback leaves as it is.
  _next.reset();
  _waitsForEnd = false;
}

bool CopyWorker::AddBytes(int64_t bytes)
{
  std::lock_guard<SetupLock> guard(_lock);
  _copiedBytes += bytes;
  return _stop != 0;
}

void CopyWorker::Fail(const CStringW &text, bool retryAllowed)
{
  std::lock_guard<SetupLock> guard(_lock);
  _error = text;
  _retryAllowed = retryAllowed ? 1 : 0;
}

void CopyWorker::Run()
{
  // The volume read last stays open for the next item in it; it closes when the worker ends.
  COpenVolumeBank volumeBank;
  // One block for all items: a fresh one for each would be memory mapped and unmapped again.
  std::unique_ptr<char[]> block(new char[CopyBlockBytes]);
  std::unique_lock<SetupLock> lock(_lock);
  for (;;)
  {
    WaitUntil(_lock, _postedWakeUp, [this] { return _posted || _quit; });
    // An item handed over before the end is still copied (it sees the stop request, if any).
    if (!_posted) return;
    _posted = false;
    CopyItemState item = _item;
    lock.unlock();
    _host->CopyItem(*this, item, volumeBank, block.get());
    lock.lock();
    // The item handed over behind this one follows at once, without a trip through the steps'
    // thread; after a failure, a stop or an exception it waits for the steps to answer.
    if (_next && _error.IsEmpty() && !_stop && !_quit)
    {
      _item = std::move(*_next);
      _next.reset();
      _posted = true;
    }
    else
      _running = 0;
    _endWakeUp.Notify();
  }
}

void CopyWorker::ThreadProc(CopyWorker *worker)
{
  try
  {
    worker->Run();
  }
  catch (...)
  {
    std::lock_guard<SetupLock> guard(worker->_lock);
    worker->_exception = std::current_exception();
    worker->_running = 0;
    worker->_endWakeUp.Notify();
  }
}
