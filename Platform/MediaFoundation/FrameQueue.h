#pragma once
// The frames a sink writer has taken and not yet encoded: a bounded first-in first-out queue
// between the thread that writes samples and the thread that encodes them. A full queue holds
// the writing thread back, so the frames in flight, and their memory, stay few.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "Platform/MediaFoundation/mfobjects.h"

namespace MediaFoundation {

struct QueuedFrame {
  IMFMediaBuffer* buffer = nullptr;  // one reference, which the queue and then its taker hold
  long long pts = 0;                 // in the encoder's ticks
};

class FrameQueue {
 public:
  explicit FrameQueue(size_t capacity) : capacity_(capacity) {}
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // Adds a frame, waiting while the queue is full. A closed queue takes nothing: false, and the
  // reference stays the caller's.
  bool Push(const QueuedFrame& frame);
  // Takes the oldest frame, waiting while the queue is empty and open; false once it is closed
  // and empty.
  bool Pop(QueuedFrame* frame);
  // No frame comes any more; those queued are still taken.
  void Close();
  // Closes the queue and releases the frames not taken yet.
  void Drop();

 private:
  const size_t capacity_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<QueuedFrame> frames_;
  bool closed_ = false;
};

}  // namespace MediaFoundation
