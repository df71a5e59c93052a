#pragma once
// Pointer events of one object as events that scene data listens to or binds operations to. Like any
// handler it takes the events it implements from the objects below it, the drag ones included.
#include <array>
#include <cstddef>

#include "platform/engine/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace lotus {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

const char* ToString(EventTriggerType type);

class EventTrigger : public Behaviour<EventTrigger>,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  Event<PointerEventData&>& On(EventTriggerType type) { return events_[static_cast<std::size_t>(type)]; }

  void OnPointerDown(PointerEventData& data) override { On(EventTriggerType::PointerDown).Invoke(data); }
  void OnPointerUp(PointerEventData& data) override { On(EventTriggerType::PointerUp).Invoke(data); }
  void OnPointerClick(PointerEventData& data) override { On(EventTriggerType::PointerClick).Invoke(data); }
  void OnBeginDrag(PointerEventData& data) override { On(EventTriggerType::BeginDrag).Invoke(data); }
  void OnDrag(PointerEventData& data) override { On(EventTriggerType::Drag).Invoke(data); }
  void OnEndDrag(PointerEventData& data) override { On(EventTriggerType::EndDrag).Invoke(data); }

 private:
  std::array<Event<PointerEventData&>, 6> events_;
};

}  // namespace lotus
