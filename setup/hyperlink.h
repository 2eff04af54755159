// The state of the static text that acts as a link on the finish page (CHyperLink): its target,
// which is also its text, and its colour, blue while the pointer is away and red while it is
// over the control. The widget reports pointer moves and clicks; the page opens the target
// (CStepFive::OnLinkClicked). Window thread only.
#pragma once

#include <cstdint>
#include <string>

class CHyperLink {
 public:
  // COLORREF values (0x00BBGGRR).
  static constexpr uint32_t kBlue = 0x00FF0000;
  static constexpr uint32_t kRed = 0x000000FF;

  void SetLink(const std::string& link) { link_ = link; }
  const std::string& link() const { return link_; }

  // A pointer move, inside the control or not; true when the colour changed (repaint).
  bool OnMouseMove(bool inside) {
    if (inside == hover_) return false;
    hover_ = inside;
    colour_ = inside ? kRed : kBlue;
    return true;
  }
  uint32_t colour() const { return colour_; }
  bool hover() const { return hover_; }

 private:
  std::string link_;
  uint32_t colour_ = kBlue;
  bool hover_ = false;
};
