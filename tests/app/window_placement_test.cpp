#include "app/window_placement.h"

#include <ostream>

#include "app/application_settings.h"
#include "core/error.h"
#include "settings_fixture.h"

namespace quorvane::core {
bool operator==(const Geometry& a, const Geometry& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.left << "," << g.top << "," << g.width << "," << g.height;
}
}  // namespace quorvane::core

namespace quorvane::app {
namespace {

using core::Geometry;
using testing::SettingsTest;

// The main window's design place, and two screens of 1920 x 1080 pixels side by side (twips).
constexpr Geometry kDesign{1905, 2460, 7410, 3330};
const std::vector<Geometry> kOneScreen{{0, 0, 28800, 16200}};
const std::vector<Geometry> kTwoScreens{{0, 0, 28800, 16200}, {28800, 0, 28800, 16200}};

class PlacementTest : public SettingsTest {
 protected:
  DesignPlacement window{"frmMain", kDesign};
  void store(const std::string& value) { write_settings("[FormularPlacering]\nfrmMain=" + value + "\n"); }
};

TEST_F(PlacementTest, NothingStoredCentresOnThePrimaryScreen) {
  window.set_screens(kTwoScreens);
  FonsterPlacering_Hamta(window);
  EXPECT_EQ(window.geometry(), (Geometry{(28800 - 7410) / 2, (16200 - 3330) / 2, 7410, 3330}));
  EXPECT_EQ(window.window_state(), kStateNormal);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PlacementTest, StoreThenRestoreGivesThePlaceBack) {
  window.set_screens(kOneScreen);
  window.set_geometry({3000, 1200, 7410, 3330});
  FonsterPlacering_Spara(window);
  EXPECT_EQ(settings_read(kPlacementSection, "frmMain", kPlacementBuffer), "3000,1200,7410,3330,0");

  DesignPlacement next{"frmMain", kDesign};
  next.set_screens(kOneScreen);
  FonsterPlacering_Hamta(next);
  EXPECT_EQ(next.geometry(), (Geometry{3000, 1200, 7410, 3330}));
  EXPECT_EQ(next.window_state(), kStateNormal);
}

TEST_F(PlacementTest, StoredStatesAreApplied) {
  struct Case {
    const char* value;
    Geometry geometry;
    int state;
  } cases[] = {
      {"500,600,8000,4000,0", {500, 600, 8000, 4000}, kStateNormal},
      {"500,600,8000,4000,2", kDesign, kStateMaximised},  // maximised at its design place
      {"500,600,8000,4000,1", kDesign, kStateMinimised},
      {"500,600,8000,4000,5", kDesign, kStateNormal},     // unknown state: nothing changes, no centring
      {" 500 , 600,8000,4000, 0", {500, 600, 8000, 4000}, kStateNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    DesignPlacement w{"frmMain", kDesign};
    w.set_screens(kOneScreen);
    store(c.value);
    FonsterPlacering_Hamta(w);
    EXPECT_EQ(w.geometry(), c.geometry);
    EXPECT_EQ(w.window_state(), c.state);
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PlacementTest, FarSecondScreenPositionIsNoError) {
  // 2200 pixels to the right is 33000 twips: beyond 16 bits, on the second screen.
  window.set_screens(kTwoScreens);
  store("33000,1500,7410,3330,0");
  FonsterPlacering_Hamta(window);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(window.geometry(), (Geometry{33000, 1500, 7410, 3330}));

  // The same place after the second screen has gone: centred on the one that is left.
  DesignPlacement alone{"frmMain", kDesign};
  alone.set_screens(kOneScreen);
  FonsterPlacering_Hamta(alone);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(alone.geometry(), (Geometry{(28800 - 7410) / 2, (16200 - 3330) / 2, 7410, 3330}));
}

TEST_F(PlacementTest, PlacesOffEveryScreenAreCentred) {
  const char* values[] = {"-20000,500,7410,3330,0", "500,-9000,7410,3330,0", "500,40000,7410,3330,0",
                          "26000,500,7410,3330,0"};  // title line's middle just past the right edge
  for (const char* value : values) {
    SCOPED_TRACE(value);
    DesignPlacement w{"frmMain", kDesign};
    w.set_screens(kOneScreen);
    store(value);
    FonsterPlacering_Hamta(w);
    EXPECT_EQ(w.geometry(), (Geometry{(28800 - 7410) / 2, (16200 - 3330) / 2, 7410, 3330}));
  }
  // Partly off the left edge but reachable by its title line: kept.
  DesignPlacement w{"frmMain", kDesign};
  w.set_screens(kOneScreen);
  store("-3000,500,7410,3330,0");
  FonsterPlacering_Hamta(w);
  EXPECT_EQ(w.geometry(), (Geometry{-3000, 500, 7410, 3330}));
}

TEST_F(PlacementTest, MalformedValuesAreReportedAndKeepTheDesignPlace) {
  const char* values[] = {"1,2,3,4", "1,2,3", "", "1,,3,4,0", "a,2,3,4,0", "1,2,3,4,0,9", "1.5,2,3,4,0",
                          "1,2,3,4,", "99999999999,2,3,4,0", "1,2,3,4,-"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    ui_.messages.clear();
    DesignPlacement w{"frmMain", kDesign};
    w.set_screens(kOneScreen);
    store(value);
    FonsterPlacering_Hamta(w);
    if (std::string(value).empty()) {
      // An empty value is nothing stored: centred, no report.
      EXPECT_TRUE(ui_.messages.empty());
      continue;
    }
    ASSERT_EQ(ui_.reports_from("FonsterPlacering_Hamta").size(), 1u);
    EXPECT_EQ(w.geometry(), kDesign);
    EXPECT_EQ(w.window_state(), kStateNormal);
  }
}

TEST_F(PlacementTest, ParseGivesThe32BitRange) {
  EXPECT_EQ(parse_placement("-2147483648,2147483647,1,1,0").geometry,
            (Geometry{-2147483648, 2147483647, 1, 1}));
  try {
    parse_placement("2147483648,0,1,1,0");
    FAIL();
  } catch (const core::Failure& f) {
    EXPECT_EQ(f.record().number, core::err::Overflow);
  }
  try {
    parse_placement("1,2,3,4");
    FAIL();
  } catch (const core::Failure& f) {
    EXPECT_EQ(f.record().number, core::err::TypeMismatch);
  }
}

TEST_F(PlacementTest, TextIsFiveNumbersWithoutBlanks) {
  EXPECT_EQ(placement_text({{1905, 2460, 7410, 3330}, 0}), "1905,2460,7410,3330,0");
  EXPECT_EQ(placement_text({{-150, 33000, 7410, 3330}, 2}), "-150,33000,7410,3330,2");
}

TEST_F(PlacementTest, StoringKeepsOtherKeysOfTheFile) {
  write_settings("[Browser]\nPath=/usr/bin/firefox\n[Settings]\nDefOutDir=/out\n");
  window.set_window_state(kStateMaximised);
  FonsterPlacering_Spara(window);
  EXPECT_EQ(settings_read(kPlacementSection, "frmMain", kPlacementBuffer), "1905,2460,7410,3330,2");
  EXPECT_EQ(settings_read(kBrowserSection, kBrowserPathKey), "/usr/bin/firefox");
  EXPECT_EQ(settings_read(kSettingsSection, kDefOutDirKey), "/out");
}

}  // namespace
}  // namespace quorvane::app
