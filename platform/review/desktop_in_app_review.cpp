/*
 * Plays the part of a store's review service with timers and, when given a parent node, a small
 * rating sheet. A request or launch only queues a timer; when it fires, the outcome is decided,
 * recorded and passed to the callback. A launch that opens the sheet takes a longer path: its
 * callback waits in sheetLaunch_ until the player leaves, and a second timer then delivers the
 * answer. The sheet's nodes and widgets are reached through handles, because the scene may go
 * before the service does.
 */
#include "platform/review/desktop_in_app_review.h"

#include <algorithm>
#include <utility>

#include "engine/render/font.h"
#include "engine/scene/scene.h"

namespace Lumivar {
namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

// The store's sheet is its own, not the game's: plain white, grey words, its green button.
const Color VEIL = Color::Rgba(0x0000008C);
const Color SHEET = Color::Rgba(0xFFFFFFFF);
const Color HEADING = Color::Rgba(0x202124FF);
const Color SUBTLE = Color::Rgba(0x5F6368FF);
const Color ACCENT = Color::Rgba(0x01875FFF);
const Color DISABLED = Color::Rgba(0xDADCE0FF);

Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, size, position);
  return node;
}

// A null sprite leaves the image a plain area of colour. The veil, the card and the controls take
// taps; the game's icon does not.
Engine::Image& Fill(Node& node, const char* sprite, Color color, bool takesTaps, bool sliced = false) {
  auto& image = node.AddComponent<Engine::Image>();
  if (sprite) image.SetSprite(sprite);
  if (sliced) image.type = Engine::Image::Type::Sliced;
  image.color = color;
  image.raycastTarget = takesTaps;
  return image;
}

// One line that shrinks to its box: a store's words run long in some languages.
Engine::Text& Line(Node& node, float size, Color color, bool bold, Engine::TextAlign alignment) {
  auto& text = node.AddComponent<Engine::Text>();
  text.fontSize = size;
  // Text may shrink to 60 percent of its size, so the title at 54 goes no lower than 32.4.
  text.minFontSize = size * 0.6f;
  text.color = color;
  text.alignment = alignment;
  text.wrap = false;
  text.bestFit = true;
  text.raycastTarget = false;
  if (auto font = Engine::Font::Default(bold)) text.SetFont(font);
  return text;
}

}  // namespace

// A negative delay counts as zero, and the answer still goes through the timer queue.
DesktopInAppReview::DesktopInAppReview(Engine::TimerQueue& timers, double answerDelay)
    : timers_(timers), answerDelay_(std::max(0.0, answerDelay)) {}

DesktopInAppReview::DesktopInAppReview(Engine::Node& sheetParent, double answerDelay)
    : DesktopInAppReview(Engine::TimerQueue::Of(sheetParent.GetScene()), answerDelay) {
  BuildSheet(sheetParent);
}

// The scene may be gone already: the sheet's buttons are let go of, nothing else is touched.
DesktopInAppReview::~DesktopInAppReview() { sheetClicks_.Clear(); }

// Builds the whole sheet once and leaves it hidden; opening it later only fills in words and
// colours and makes it active.
void DesktopInAppReview::BuildSheet(Node& parent) {
  Node& root = parent.AddChild(SHEET_NAME);
  root.Rect().SetStretch();
  Fill(root, nullptr, VEIL, true);
  // This handle also chooses the path in AnswerLaunch: while it resolves, an accepted launch opens
  // the sheet instead of being answered directly.
  sheet_ = root.GetHandle();

  // Along the bottom, where a phone's store puts it.
  Node& card = Place(root, "Card", {0.5f, 0}, {1000, 640}, {0, 380});
  Fill(card, "panel_rounded", SHEET, true, true);
  Fill(Place(card, "Icon", {0, 1}, {150, 150}, {130, -125}), "app_icon", Color::White(), false);
  titleText_ = Engine::HandleOf(
      Line(Place(card, "Title", {0, 1}, {700, 80}, {590, -92}), 54, HEADING, true, Engine::TextAlign::Left));
  bodyText_ = Engine::HandleOf(
      Line(Place(card, "Text", {0, 1}, {700, 60}, {590, -162}), 38, SUBTLE, false, Engine::TextAlign::Left));
  for (int i = 0; i < STAR_COUNT; ++i) {
    // Offsets run from -320 for the first star through 0 for the third to 320 for the fifth, which
    // centres the row on the card. The factor (i - 2) assumes five stars.
    Node& star = Place(card, "Star " + std::to_string(i + 1), {0.5f, 1}, {130, 130}, {(i - 2) * 160.0f, -330});
    auto& image = Fill(star, "icon_star_empty", Color::White(), true);
    starImages_.push_back(Engine::HandleOf(image));
    // The loop counts from 0 but stars count from 1, so the third star calls SheetStar(3). The
    // click handlers hold this, so their subscriptions are kept for the destructor to clear.
    sheetClicks_ += star.AddComponent<Engine::Button>().onClick.Attach([this, i] { SheetStar(i + 1); });
  }
  Node& notNow = Place(card, "NotNow", {1, 0}, {300, 110}, {-500, 95});
  // An invisible fill: the label takes no taps itself, so this is what makes the whole button area
  // respond.
  Fill(notNow, nullptr, Color::Rgba(0xFFFFFF00), true);
  notNowText_ = Engine::HandleOf(
      Line(Place(notNow, "Label", {0.5f, 0.5f}, {280, 90}, {0, 0}), 44, ACCENT, true, Engine::TextAlign::Center));
  sheetClicks_ += notNow.AddComponent<Engine::Button>().onClick.Attach([this] { SheetNotNow(); });
  Node& submit = Place(card, "Submit", {1, 0}, {300, 110}, {-190, 95});
  submitPlate_ = Engine::HandleOf(Fill(submit, "button_rounded", DISABLED, true, true));
  submitText_ = Engine::HandleOf(Line(Place(submit, "Label", {0.5f, 0.5f}, {270, 90}, {0, 0}), 44, Color::White(), true,
                                      Engine::TextAlign::Center));
  auto& submitButton = submit.AddComponent<Engine::Button>();
  submitButton_ = Engine::HandleOf(submitButton);
  sheetClicks_ += submitButton.onClick.Attach([this] { SheetSubmit(); });
  root.SetActive(false);
}

// Redraws from sheetStars_ alone: with 3, the first three stars are filled, the other two empty,
// and Submit is green and can be pressed. Call it after each change of the count while the sheet
// is open.
void DesktopInAppReview::ShowStars() {
  for (std::size_t i = 0; i < starImages_.size(); ++i)
    if (auto* image = starImages_[i].Get())
      image->SetSprite(static_cast<int>(i) < sheetStars_ ? "icon_star" : "icon_star_empty");
  if (auto* plate = submitPlate_.Get()) plate->color = sheetStars_ > 0 ? ACCENT : DISABLED;
  if (auto* button = submitButton_.Get()) button->SetInteractable(sheetStars_ > 0);
}

void DesktopInAppReview::OpenSheet(SheetLaunch launch) {
  // From here the sheet counts as showing, and another launch is turned away until CloseSheet
  // clears this.
  sheetLaunch_ = std::move(launch);
  sheetStars_ = 0;
  // Without a source set, the default English words are used.
  const SheetTexts texts = sheetTexts_ ? sheetTexts_() : SheetTexts{};
  auto say = [](Engine::Handle<Engine::Text>& text, const std::string& words) {
    if (auto* t = text.Get()) t->SetText(words);
  };
  say(titleText_, texts.title);
  say(bodyText_, texts.text);
  say(submitText_, texts.submit);
  say(notNowText_, texts.notNow);
  ShowStars();
  if (Node* sheet = sheet_.Get()) {
    sheet->SetAsLastSibling();
    sheet->SetActive(true);
  }
}

// Ignored while no launch is waiting. The count is clamped, so 7 lights five stars, and 0 puts
// them all out and disables Submit again.
void DesktopInAppReview::SheetStar(int stars) {
  if (!sheetLaunch_) return;
  sheetStars_ = std::clamp(stars, 0, STAR_COUNT);
  ShowStars();
}

// Checks for itself that a star is lit, since it can be called directly and not only through the
// button that ShowStars disables.
bool DesktopInAppReview::SheetSubmit() {
  if (!sheetLaunch_ || sheetStars_ == 0) return false;
  CloseSheet("submit");
  return true;
}

void DesktopInAppReview::SheetNotNow() {
  if (sheetLaunch_) CloseSheet("not now");
}

// The sheet goes at once; the store answers the game a moment later, as it does on a phone.
void DesktopInAppReview::CloseSheet(const char* choice) {
  SheetLaunch launch = std::move(*sheetLaunch_);
  // Moving the value out leaves the optional engaged, so it needs this reset. A new launch can
  // then open the sheet while this answer still waits for its timer.
  sheetLaunch_.reset();
  Node* sheet = sheet_.Get();
  if (!sheet) return;  // the scene is gone, and its timer queue with it: nobody to answer
  sheet->SetActive(false);
  ForgetAnswered();
  // The record is filled in now, not when the timer fires, so it keeps this sheet's stars although
  // the count is reset below and another sheet may open in the meantime.
  answers_.push_back(timers_.After(
      answerDelay_,
      [this, onAnswer = std::move(launch.onAnswer),
       record = Record{Record::Kind::Launch, launch.ticket, ReviewError::None, choice, sheetStars_}] {
        records_.push_back(record);
        if (onAnswer) onAnswer(ReviewAnswer<ReviewLaunched>::Success({}));
      },
      "DesktopInAppReview sheet"));
  sheetStars_ = 0;
}

// Runs before each new timer is added, so handles of finished timers do not pile up over a long
// session.
void DesktopInAppReview::ForgetAnswered() {
  std::erase_if(answers_, [](const Engine::TimerHandle& answer) { return !answer.Pending(); });
}

// The outcome is settled when the timer fires, so a FailNextRequest made after this call but
// before its answer still applies to it.
void DesktopInAppReview::RequestReviewFlow(ReviewRequestCallback onAnswer) {
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, onAnswer = std::move(onAnswer)] { AnswerRequest(onAnswer); }, "DesktopInAppReview request"));
}

// Copies the ticket's id, so the caller's ticket need not outlive the call. Whether it is valid is
// checked only when the timer fires.
void DesktopInAppReview::LaunchReviewFlow(const ReviewTicket& ticket, ReviewLaunchCallback onAnswer) {
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, onAnswer = std::move(onAnswer), id = ticket.id] { AnswerLaunch(onAnswer, id); },
      "DesktopInAppReview launch"));
}

// The record is written before the callback runs: a caller that asks again from inside its
// callback sees the answers in order.
void DesktopInAppReview::AnswerRequest(const ReviewRequestCallback& onAnswer) {
  Record record{Record::Kind::Request, {}, ReviewError::None, {}, 0};
  ReviewAnswer<ReviewTicket> answer;
  // The exchange empties failRequest_, so the error serves once. A failed request uses up no
  // number: if the first fails, the next success still gets "review-1".
  if (failRequest_) {
    answer = ReviewAnswer<ReviewTicket>::Failure(*std::exchange(failRequest_, std::nullopt));
    record.error = answer.error;
  } else {
    record.ticket = "review-" + std::to_string(nextTicket_++);
    openTickets_.insert(record.ticket);
    answer = ReviewAnswer<ReviewTicket>::Success(ReviewTicket{record.ticket});
  }
  records_.push_back(record);
  if (onAnswer) onAnswer(answer);
}

void DesktopInAppReview::AnswerLaunch(const ReviewLaunchCallback& onAnswer, const std::string& ticket) {
  Record record{Record::Kind::Launch, ticket, ReviewError::None, {}, 0};
  // The erase both checks the ticket and spends it; 0 means it was not issued or was already used.
  // A valid ticket is spent even if the launch then fails below, while an invalid one leaves
  // failLaunch_ set for the next launch.
  if (openTickets_.erase(ticket) == 0) {
    record.error = ReviewError::InvalidTicket;
  } else if (failLaunch_) {
    record.error = *std::exchange(failLaunch_, std::nullopt);
  } else if (sheetLaunch_) {
    record.error = ReviewError::LaunchFailed;  // one sheet at a time
  } else if (sheet_.Get()) {
    // Nothing is recorded yet: the timer queued by CloseSheet writes the record, with the choice
    // and the stars.
    OpenSheet({onAnswer, ticket});  // answered when the player leaves it
    return;
  }
  records_.push_back(record);
  auto answer = record.error == ReviewError::None ? ReviewAnswer<ReviewLaunched>::Success({})
                                                  : ReviewAnswer<ReviewLaunched>::Failure(record.error);
  if (onAnswer) onAnswer(answer);
}

// A second call before the error is used replaces the first; errors do not queue up.
void DesktopInAppReview::FailNextRequest(ReviewError error) { failRequest_ = error; }

void DesktopInAppReview::FailNextLaunch(ReviewError error) { failLaunch_ = error; }

// Counts from the records, so a launch whose sheet is still open, or whose answer is still due, is
// not included yet.
int DesktopInAppReview::ShownCount() const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
    return r.kind == Record::Kind::Launch && r.error == ReviewError::None;
  }));
}

// Tests each handle, because those of answered calls stay in the list until the next
// ForgetAnswered.
std::size_t DesktopInAppReview::PendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(answers_.begin(), answers_.end(), [](const Engine::TimerHandle& h) { return h.Pending(); }));
}

}  // namespace Lumivar
