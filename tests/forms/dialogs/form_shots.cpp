// Not a test: pictures of every window for a person to look at, one PNG each, written into the
// folder named by QV_SHOTS_DIR. Run it under a real X server (xvfb-run) with the scale to look
// at, for example QT_FONT_DPI=144.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPixmap>
#include <QTimer>
#include <cstdlib>

#include "dialogs_fixture.h"
#include "forms/dialogs/browser_path_dialog.h"
#include "forms/dialogs/column_settings_dialog.h"
#include "forms/dialogs/columns_dialog.h"
#include "forms/dialogs/output_directory_dialog.h"
#include "forms/dialogs/table_settings_dialog.h"
#include "forms/qt/dialogs/frm_browser_path.h"
#include "forms/qt/dialogs/frm_col_settings.h"
#include "forms/qt/dialogs/frm_columns.h"
#include "forms/qt/dialogs/frm_set_dir.h"
#include "forms/qt/dialogs/frm_settings.h"
#include "forms/qt/frm_about.h"
#include "forms/qt/frm_main.h"
#include "forms/qt/frm_status_bar.h"
#include "forms/qt_test_app.h"
#include "generate/status_texts.h"

namespace quorvane::forms::qt {
namespace {

class FormShots : public testing::DialogsTest {
 protected:
  void SetUp() override {
    testing::qt_application();
    DialogsTest::SetUp();
    const char* dir = std::getenv("QV_SHOTS_DIR");
    if (!dir) GTEST_SKIP() << "QV_SHOTS_DIR names no folder";
    dir_ = dir;
  }
  void shoot(QWidget& window, const char* name) {
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    window.grab().save(dir_ + "/" + name + ".png");
  }
  QString dir_;
};

TEST_F(FormShots, EveryWindow) {
  MainWindow model;
  open_source(model, "Big orders", true);
  model.cboTable.add_item("Quarterly Orders by Product and Region");
  frmMain view(model);
  shoot(view, "main");
  view.cboTable->showPopup();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  view.grab().save(dir_ + "/main_window_only.png");
  view.cboTable->view()->window()->grab().save(dir_ + "/main_source_list.png");
  view.cboTable->hidePopup();

  ColumnsDialog columns(model);
  frmColumns c(columns);
  shoot(c, "columns");
  TableSettingsDialog table;
  frmSettings t(table);
  shoot(t, "table_settings");
  ColumnSettingsDialog column(model);
  frmColSettings cs(column);
  shoot(cs, "column_settings");
  OutputDirectoryDialog directory;
  frmSetDir s(directory);
  shoot(s, "output_directory");
  BrowserPathDialog browser;
  frmBrowserPath b(browser);
  shoot(b, "browser_path");
  frmAbout about;
  shoot(about, "about");
  frmStatusBar status;
  status.set_status(generate::status::kRetrievingRecords);
  status.set_value(40);
  shoot(status, "status");
}

}  // namespace
}  // namespace quorvane::forms::qt
