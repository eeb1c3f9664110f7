/*
 * Hands frames from a writing thread to an encoding thread under one mutex and one condition
 * variable: Push waits for room, Pop waits for a frame, and Close or Drop wakes both waits for
 * good.
 */
#include "Platform/MediaFoundation/FrameQueue.h"

namespace MediaFoundation {

FrameQueue::~FrameQueue() { Drop(); }

bool FrameQueue::Push(const QueuedFrame& frame) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return closed_ || frames_.size() < capacity_; });
  if (closed_) return false;
  frames_.push_back(frame);
  changed_.notify_all();
  return true;
}

bool FrameQueue::Pop(QueuedFrame* frame) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return closed_ || !frames_.empty(); });
  // Tested on frames_ rather than closed_, so a closed queue still yields the frames it holds
  // before Pop reports false.
  if (frames_.empty()) return false;
  *frame = frames_.front();
  frames_.pop_front();
  changed_.notify_all();
  return true;
}

void FrameQueue::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  closed_ = true;
  changed_.notify_all();
}

void FrameQueue::Drop() {
  std::deque<QueuedFrame> left;
  {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    left.swap(frames_);
    changed_.notify_all();
  }
  for (QueuedFrame& frame : left) frame.buffer->Release();
}

}  // namespace MediaFoundation
