/*
 * Passes progress reports from the worker to the window one at a time. ReportProgress stores the
 * values, posts a message and blocks on semaphore 1 until Acknowledge or Abandon signals it.
 * m_waiting ties the two sides together: whoever clears it owes the worker one signal. The shared
 * flags are read and written under the baton's critical section, which is released before waiting.
 */
#include "ui/worker_protocol.h"

#include <algorithm>
#include <utility>

namespace qorn {

namespace {

// The baton's critical section for one scope.
class BatonLock {
 public:
  explicit BatonLock(CBaton* baton) : m_baton(baton) { m_baton->Lock(); }
  ~BatonLock() { m_baton->Unlock(); }
  BatonLock(const BatonLock&) = delete;
  BatonLock& operator=(const BatonLock&) = delete;

 private:
  CBaton* m_baton;
};

}  // namespace

CWorkerProtocol::CWorkerProtocol(CBaton* baton, bool busyBar)
    : m_baton(baton), m_busyBar(busyBar) {}

void CWorkerProtocol::SetPoster(Poster poster) {
  BatonLock lock(m_baton);
  m_poster = std::move(poster);
}

// The caller holds the lock. Finished wins over a cancel request that came too late.
int CWorkerProtocol::StateLocked() const {
  if (m_finished) return kWorkerFinished;
  if (m_cancelRequested) return kWorkerCancelRequested;
  return kWorkerGoOn;
}

int CWorkerProtocol::ReportProgress(int percent, const char* caption, const char* title) {
  {
    BatonLock lock(m_baton);
    if (m_endPosted || m_abandoned || !m_poster) return StateLocked();
    if (percent < 0) {
      // Reports of 10, 10, 11 hand over 10, -1, 11. A negative report leaves m_lastPercent alone,
      // so 10, -1, 10 does not set the bar a second time.
      m_percent = -1;
    } else if (m_anyPercent && percent == m_lastPercent) {
      m_percent = -1;  // shown already
    } else {
      m_percent = percent;
      m_lastPercent = percent;
      m_anyPercent = true;
    }
    m_caption.reset();
    m_title.reset();
    if (caption != nullptr) m_caption = caption;
    if (title != nullptr) m_title = title;
    m_waiting = true;
    // Posting never blocks, and under the lock the window cannot go away between the check and
    // the post.
    m_poster(kWorkerMsgProgress);
  }
  m_baton->Signal(0);
  // The lock has to be free here, because Acknowledge and Abandon need it to release this wait.
  // The state is read afresh afterwards, as the button may have been pressed meanwhile.
  m_baton->Wait(1);
  BatonLock lock(m_baton);
  return StateLocked();
}

int CWorkerProtocol::GetState() {
  BatonLock lock(m_baton);
  return StateLocked();
}

void CWorkerProtocol::PostEnd(int code) {
  BatonLock lock(m_baton);
  // The first end code wins: a job that posts done and then throws does not also report a failure.
  if (m_endPosted) return;
  m_endPosted = true;
  if (!m_abandoned && m_poster) m_poster(code);
}

CWorkerUpdate CWorkerProtocol::OnMessage(int code) {
  CWorkerUpdate update;
  switch (code) {
    case kWorkerMsgProgress: {
      BatonLock lock(m_baton);
      if (!m_waiting) break;  // no report waits: nothing new to show
      update.caption = m_caption;
      update.title = m_title;
      if (m_percent >= 0 && !m_busyBar) update.percent = std::min(m_percent, 100);
      break;
    }
    case kWorkerMsgDone:
    case kWorkerMsgFailed: {
      const bool done = code == kWorkerMsgDone;
      {
        BatonLock lock(m_baton);
        if (done) {
          m_finished = true;
        } else {
          m_ended = true;
        }
      }
      update.buttonLabel = done ? kWorkerDoneLabel : kWorkerFailedLabel;
      if (m_autoClose) {
        update.buttonEnabled = 0;
        update.joinWorker = true;
        update.endDialog = done ? kWorkerEndOk : kWorkerEndCancel;
      } else {
        update.buttonEnabled = 1;
      }
      break;
    }
    default:
      break;
  }
  return update;
}

void CWorkerProtocol::Acknowledge() {
  bool release = false;
  {
    BatonLock lock(m_baton);
    release = m_waiting;
    m_waiting = false;
  }
  // Signalling with no report waiting would leave a spare count on the semaphore, and the next
  // ReportProgress would return before its values were shown. End codes are acknowledged too, and
  // then release nothing.
  if (release) m_baton->Signal(1);
}

CWorkerUpdate CWorkerProtocol::OnButton() {
  CWorkerUpdate update;
  BatonLock lock(m_baton);
  if (m_finished) {
    update.joinWorker = true;
    update.endDialog = kWorkerEndOk;
  } else if (m_ended) {
    update.joinWorker = true;
    update.endDialog = kWorkerEndCancel;
  } else if (!m_cancelRequested) {
    m_cancelRequested = true;
    update.buttonEnabled = 0;
  }
  return update;
}

void CWorkerProtocol::Abandon() {
  bool release = false;
  {
    BatonLock lock(m_baton);
    m_abandoned = true;
    // Set along with the release, so that an unfinished worker wakes to a cancel request and not
    // to "go on".
    m_cancelRequested = true;
    release = m_waiting;
    m_waiting = false;
  }
  if (release) m_baton->Signal(1);
}

bool CWorkerProtocol::IsFinished() {
  BatonLock lock(m_baton);
  return m_finished;
}

bool CWorkerProtocol::IsEnded() {
  BatonLock lock(m_baton);
  return m_ended;
}

bool CWorkerProtocol::IsCancelRequested() {
  BatonLock lock(m_baton);
  return m_cancelRequested;
}

}  // namespace qorn
