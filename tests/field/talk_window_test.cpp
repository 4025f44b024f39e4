// The talk window's typewriter, pages and closing, the choice window's answer,
// the help text and the facing of the talk partner, run frame by frame in the
// order of the field frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/CXi.h"
#include "field/CMenuIcDX.h"
#include "field/talk_window.h"
#include "tests/field/menu_fixture.h"

namespace {

using menu_testing::MenuFixture;

// A text block as the data holds it: the hidden label line, then the shown lines.
void PutBlock(char16_t (&block)[kTextBlockUnits], const std::u16string& shown) {
  const std::u16string text = u"L001\r\n" + shown;
  for (int i = 0; i < kTextBlockUnits; ++i) block[i] = i < static_cast<int>(text.size()) ? text[i] : u'\0';
}

class TalkWindowTest : public MenuFixture {
 protected:
  TalkWindowTest() {
    ResetTalkWindowStatics();
    sys().FieldViewSize[0] = 1248;
    sys().FieldViewSize[1] = 720;
    world().FieldObjects[0].ScreenY = 300;
    PutBlock(world().DataTables.TalkTexts.Block[10], u"Ann\r\nab\r\nc\r\n\r\n\r\n");  // 16 units
    PutBlock(world().DataTables.TalkTexts.Block[11], u"Bob\r\nsecond\r\n\r\n\r\n\r\n");
    auto& prompt = world().DataTables.SystemTextTable;
    prompt.Text[12][0] = u'v';
    prompt.Length[12] = 1;
  }

  // One field frame of a running talk: the event's call, the choice window on
  // the last page of a choice talk, the talk window, and the release at 16.
  int32_t Frame(int32_t buttons, int32_t first, int32_t pages, int32_t choice = 0, int32_t instant = 0,
                int32_t directions = 0) {
    sys().ButtonBits = buttons;
    sys().DirectionBits = directions;
    ClearQueue();
    const int32_t result = CMenuIcDX().ShowTalk(first, pages, choice, instant);
    const MessageState& m = world().DataTables.MessageState;
    if (choice && m.PageFinished == 1 && m.PagesLeft == 1) CMenuIcDX().UpdateChoiceWindow();
    if (menu().TalkWindowState >= 1 && menu().TalkWindowState <= 16) CMenuIcDX().DrawMessageWindow();
    if ((buttons & 3) == 0 && menu().TalkWindowState == 16) menu().TalkWindowState = 0;
    return result;
  }
  void Run(int n, int32_t buttons, int32_t first, int32_t pages, int32_t choice = 0, int32_t instant = 0,
           int32_t directions = 0) {
    for (int i = 0; i < n; ++i) Frame(buttons, first, pages, choice, instant, directions);
  }
  const MessageState& msg() { return world().DataTables.MessageState; }
};

TEST_F(TalkWindowTest, TypesOneUnitPerFrameAndFinishesAtTheFifthLineEnd) {
  menu().TalkWindowState = 1;
  Run(9, 0, 10, 1);  // opening: 8 frames, then active
  ASSERT_EQ(menu().MainOpenLevel, 8);
  ASSERT_EQ(menu().TalkWindowState, 4);
  int frames = 0;
  while (msg().PageFinished == 0 && frames < 100) {
    Frame(0, 10, 1);
    ++frames;
  }
  // 16 units; each is rendered in one frame and drawn from the next on.
  EXPECT_EQ(msg().VisibleCount, 16);
  EXPECT_EQ(world().DataTables.MessagePageBuffer[15], u'\n');
  auto s = Sprites();
  // The window (9 sprites), 16 typed units; the prompt's blink starts visible.
  ASSERT_EQ(s.size(), 9u + 16u + 1u);
  EXPECT_EQ(s[9].x, 36);
  EXPECT_EQ(s[9].y, 6 + 576);
  EXPECT_EQ(s[9].colour, 0xFF00FFFFu);  // the speaker's line
  EXPECT_EQ(s[9].slot, 528);
  EXPECT_EQ(s[14].x, 36);  // "ab": line 1, column 0
  EXPECT_EQ(s[14].y, 6 + 576 + 25);
  EXPECT_EQ(s[14].colour, kTextWhite);
  EXPECT_EQ(s[15].x, 36 + 25);
  EXPECT_EQ(s[25].h, 12);  // the prompt, 25 x 12
}

TEST_F(TalkWindowTest, WindowAndTextMoveToTheTopWhenThePlayerStandsLow) {
  world().FieldObjects[0].ScreenY = 577;
  menu().TalkWindowState = 1;
  Run(12, 0, 10, 1);
  const auto s = Sprites();
  ASSERT_GT(s.size(), 10u);
  EXPECT_EQ(s[1].y, 0);  // the window's corner
  EXPECT_EQ(s[9].y, 6);
}

TEST_F(TalkWindowTest, PageWithoutLineEndsStopsAtTheEndOfItsBlock) {
  std::u16string endless(800, u'x');
  PutBlock(world().DataTables.TalkTexts.Block[12], endless);
  menu().TalkWindowState = 1;
  Run(9, 0, 12, 1);
  for (int i = 0; i < 900 && msg().PageFinished == 0; ++i) Frame(0, 12, 1);
  EXPECT_EQ(msg().PageFinished, 1);
  EXPECT_EQ(msg().VisibleCount, 794);
  for (const auto& s : Sprites()) EXPECT_LE(s.slot, 1327);
  EXPECT_EQ(world().DataTables.MessagePageBuffer[793], u'x');
}

TEST_F(TalkWindowTest, RerenderRequestDrawsTheWholePageInOneFrame) {
  menu().TalkWindowState = 1;
  Run(9, 0, 10, 1);
  Run(3, 0, 10, 1);
  world().DataTables.MessageState.MessageRerenderRequest = 1;
  Frame(0, 10, 1);
  EXPECT_EQ(msg().PageFinished, 1);
  EXPECT_EQ(msg().MessageRerenderRequest, 0);
  // Drawn once: the window, 16 units and the prompt, not one copy per step.
  EXPECT_EQ(Sprites().size(), 9u + 16u + 1u);
}

TEST_F(TalkWindowTest, EachPageNeedsAFreshPressAfterItFinishedTyping) {
  menu().TalkWindowState = 1;
  Run(30, 0, 10, 2);
  ASSERT_EQ(msg().PageFinished, 1);
  Run(40, kButtonConfirm, 10, 2);  // held through the page change
  EXPECT_EQ(msg().TalkEntry, 11);
  EXPECT_EQ(msg().PagesLeft, 1);
  EXPECT_EQ(menu().TalkWindowState, 4);  // the second page waits for the release
  Run(1, 0, 10, 2);
  Run(1, kButtonCancel, 10, 2);
  EXPECT_EQ(menu().TalkWindowState, 8);
  Run(8, kButtonCancel, 10, 2);
  EXPECT_EQ(menu().TalkWindowState, 16);
  EXPECT_EQ(menu().MainOpenLevel, 0);
  EXPECT_EQ(msg().TalkActive, 0);
  Run(1, 0, 10, 2);
  EXPECT_EQ(menu().TalkWindowState, 0);
}

TEST_F(TalkWindowTest, PressWhileTypingDoesNothing) {
  menu().TalkWindowState = 1;
  Run(10, 0, 10, 1);
  Run(3, kButtonConfirm, 10, 1);
  EXPECT_EQ(menu().TalkWindowState, 4);
  EXPECT_EQ(msg().PageFinished, 0);
}

TEST_F(TalkWindowTest, InstantCloseIsSeenByTheEventBeforeTheWindowFinishes) {
  menu().TalkWindowState = 1;
  Run(30, 0, 10, 1, 0, 0);
  Run(30, 0, 10, 1, 0, 1);
  ASSERT_EQ(msg().PageFinished, 1);
  EXPECT_EQ(Frame(kButtonConfirm, 10, 1, 0, 1), kTalkClosedAtOnce);
  EXPECT_EQ(menu().TalkWindowState, 8);  // what the ending waits for
  EXPECT_EQ(menu().MainOpenLevel, 0);    // already gone
  EXPECT_EQ(msg().TalkActive, 0);
  EXPECT_EQ(Frame(kButtonConfirm, 10, 1, 0, 1), 1);
  EXPECT_EQ(menu().TalkWindowState, 16);
}

TEST_F(TalkWindowTest, ChoiceAnswerIsTakenAtThePressAndKeptWhileTheWindowsClose) {
  auto& texts = world().DataTables.SystemTextTable;
  texts.Text[15][0] = u'Y';
  texts.Length[15] = 1;
  texts.Text[16][0] = u'N';
  texts.Length[16] = 1;
  menu().TalkWindowState = 1;
  menu().PickWindowState = 1;
  Run(40, 0, 10, 1, 1);
  ASSERT_EQ(menu().PickWindowState, 4);
  ASSERT_EQ(menu().PickOpenLevel, 8);
  Frame(0, 10, 1, 1, 0, kDirDown);
  EXPECT_EQ(menu().PartyCursor, 1);
  EXPECT_EQ(world().BattleWords.ChoiceAnswer, 1);
  Run(20, 0, 10, 1, 1, kDirDown);  // still held: no repeat before 48 frames
  EXPECT_EQ(menu().PartyCursor, 1);
  Frame(kButtonConfirm, 10, 1, 1);
  EXPECT_EQ(menu().PickWindowState, 8);
  Run(12, kButtonConfirm, 10, 1, 1);
  Run(3, 0, 10, 1, 1);
  EXPECT_EQ(menu().TalkWindowState, 0);
  EXPECT_EQ(world().BattleWords.ChoiceAnswer, 1);
}

TEST_F(TalkWindowTest, ChoiceCursorHoldsStillOnTheSaveCommand) {
  menu().TalkWindowState = 1;
  menu().PickWindowState = 1;
  Run(40, 0, 10, 1, 1);
  menu().CommandCursor = 7;
  Frame(0, 10, 1, 1, 0, kDirUp);
  EXPECT_EQ(menu().PartyCursor, 0);
}

TEST_F(TalkWindowTest, HelpTextRestartsWhenTheCursorMovesAndIgnoresGoodsPastTheList) {
  auto& inv = world().DataTables.Inventory;
  inv.EntryCount = 2;
  inv.Entries[0].ItemId = 5;
  inv.Entries[1].ItemId = 7;
  for (int id : {0, 5, 7}) world().DataTables.ItemRecords[id].Id = id;
  PutBlock(world().DataTables.ItemDescriptions.Block[6], u"Item five\r\n\r\n\r\n\r\n\r\n");
  PutBlock(world().DataTables.ItemDescriptions.Block[8], u"Item seven\r\n\r\n\r\n\r\n\r\n");
  menu().MainOpenLevel = 8;
  for (int i = 0; i < 5; ++i) CMenuIcDX().DrawHelpText(0, 0, 0);
  EXPECT_EQ(msg().HelpEntry, 6);
  EXPECT_EQ(msg().VisibleCount, 4);  // the second call saw the new entry and started again
  menu().ColumnCursor = 1;
  CMenuIcDX().DrawHelpText(0, 0, 0);
  EXPECT_EQ(msg().HelpEntry, 8);
  CMenuIcDX().DrawHelpText(0, 0, 0);  // the change is seen here: typing starts again
  EXPECT_EQ(msg().VisibleCount, 1);
  menu().ColumnCursor = 2;  // past the live count: the empty cell
  CMenuIcDX().DrawHelpText(0, 0, 0);
  EXPECT_EQ(msg().HelpEntry, 1);

  world().Map.Scene.ShopGoodsCount = 1;
  world().Map.Scene.ShopGoods[0] = 7;
  world().Map.Scene.ShopGoods[1] = 5;
  menu().ListRow = 0;
  CMenuIcDX().DrawHelpText(0, 0, kHelpKindShopBuy);
  EXPECT_EQ(msg().HelpEntry, 8);
  menu().ListRow = 1;
  CMenuIcDX().DrawHelpText(0, 0, kHelpKindShopBuy);
  EXPECT_EQ(msg().HelpEntry, 1);
  menu().ListRow = 0;
  menu().ListColumn = 1;
  CMenuIcDX().DrawHelpText(0, 0, kHelpKindShopSell);
  EXPECT_EQ(msg().HelpEntry, 8);
}

TEST_F(TalkWindowTest, FacingTurnsBothTowardsEachOther) {
  struct Case {
    int32_t dx, dy, player, partner;
  };
  const Case cases[] = {{48, 48, 70, 30}, {-48, -48, 30, 70}, {48, -48, 60, 40}, {-48, 48, 40, 60},
                        {0, 48, 10, 0},   {0, -48, 0, 10},    {48, 0, 50, 20},   {-48, 0, 20, 50}};
  world().DataTables.MessageState.FacedObject = 3;
  FieldObject& player = world().FieldObjects[0];
  FieldObject& other = world().FieldObjects[3];
  player.MapX = 480;
  player.MapY = 480;
  for (const Case& k : cases) {
    other.MapX = 480 + k.dx;
    other.MapY = 480 + k.dy;
    other.Pages[0].TurnsToFace = 1;
    CMenuIcDX().FaceTalkPartner();
    EXPECT_EQ(player.Direction, k.player) << k.dx << "," << k.dy;
    EXPECT_EQ(other.Direction, k.partner) << k.dx << "," << k.dy;
    other.Pages[0].TurnsToFace = 0;
    other.Direction = 99;
    CMenuIcDX().FaceTalkPartner();
    EXPECT_EQ(other.Direction, 99);
  }
  world().DataTables.MessageState.FacedObject = 300;  // outside the objects
  player.Direction = 5;
  CMenuIcDX().FaceTalkPartner();
  EXPECT_EQ(player.Direction, 5);
}

TEST_F(TalkWindowTest, PromptBlinksAndBobs) {
  std::vector<int32_t> ys;
  for (int i = 0; i < 48; ++i) {
    ClearQueue();
    CMenuIcDX().DrawPagePrompt(1);
    const auto s = Sprites();
    ys.push_back(s.empty() ? -1 : s[0].y);
  }
  EXPECT_EQ(ys[0], 50);
  EXPECT_EQ(ys[6], 51);
  EXPECT_EQ(ys[28], 54);
  EXPECT_EQ(ys[29], -1);  // hidden from the 30th value on
  EXPECT_EQ(ys[47], 51);  // b 47: 8 - 47 / 6
}

}  // namespace
