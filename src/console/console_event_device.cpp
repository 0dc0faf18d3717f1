// Waiting for keys on a console that reports events.
#include "console/console_event_device.h"

namespace qelta {

bool ConsoleEventDevice::changesPending() {
  if (!resized_ && windowChangedMeanwhile()) resized_ = true;
  return resized_;
}

ScreenSignals ConsoleEventDevice::takeChanges() {
  ScreenSignals changes;
  changes.resized = resized_;
  resized_ = false;
  return changes;
}

TerminalDevice::Wait ConsoleEventDevice::waitForKeys(char* buffer, std::size_t size,
                                                     std::size_t& got) {
  got = 0;
  std::vector<ConsoleInputEvent> events;
  while (pending_.empty()) {
    events.clear();
    if (!readEvents(events)) return Wait::Ended;
    for (const ConsoleInputEvent& event : events) {
      if (event.kind == ConsoleInputEvent::Kind::WindowSize) {
        resized_ = true;
      } else if (event.kind == ConsoleInputEvent::Kind::Key) {
        decoder_.take(event.key, pending_);
      }
    }
    // Keys typed with the change are taken first; the change stays noted for the face.
    if (pending_.empty() && resized_) return Wait::Changed;
  }
  got = pending_.size() < size ? pending_.size() : size;
  pending_.copy(buffer, got);
  pending_.erase(0, got);
  return Wait::Typed;
}

}  // namespace qelta
