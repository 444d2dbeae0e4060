// How every pressable part follows the left button, in one place: the text and arrow buttons,
// and the parts built on them (the scroll bar's arrows, the combo boxes' buttons), the popup
// list's rows and the static combo's text box.
//
//   message          before        after         result
//   press inside     idle          tracking      kPressed   (pressed; the capture taken if asked)
//   move             tracking      tracking      kMoved     (pressed = the point is inside)
//   release inside   tracking      idle          kClicked   (the capture given back)
//   release outside  tracking      idle          kReleased  (the capture given back)
//   anything else                                kNone
//
// A part that takes the capture sees the moves and the release wherever the pointer goes; one
// that does not sees them while the manager offers them to it (as the focused control, or under
// the pointer).
#pragma once

#include <cstdint>

namespace tavro {

class CTavroControl;

enum class Press { kNone, kPressed, kMoved, kReleased, kClicked };

class PressTracker {
  public:
    enum class Capture { kNone, kWhilePressed };
    explicit PressTracker(Capture capture) : capture_(capture) {}

    // One mouse message for `part`; inside: the point lies on it.
    Press OnMouse(CTavroControl& part, uint32_t message, bool inside);
    // Ends a press without a click (the part is hidden or goes away): the capture is given back
    // if the part holds it.
    void Cancel(CTavroControl& part);

    uint8_t tracking = 0;  // from a press on the part to the next release
    uint8_t pressed = 0;   // drawn pushed in: tracking with the pointer over the part

  private:
    void GiveCaptureBack(CTavroControl& part);
    Capture capture_;
};

}  // namespace tavro
