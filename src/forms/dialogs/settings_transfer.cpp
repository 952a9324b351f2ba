#include "forms/dialogs/settings_transfer.h"

#include <string>

#include "core/form_routines.h"
#include "definition/definition_words.h"

namespace quorvane::forms {

namespace words = definition::words;

namespace {

void show_flag(const std::string& value, const NamedControls& form, const char* option_group) {
  form.option_group(option_group)[value == words::kNo ? 1 : 0].set_value(true);
}

void show_alignment(const std::string& value, const NamedControls& form, const char* option_group) {
  const int index = value == words::kLeft ? 0 : value == words::kRight ? 2 : 1;
  form.option_group(option_group)[index].set_value(true);
}

void show_size(const std::string& value, const char* default_item, const NamedControls& form, const char* list_name) {
  core::ListModel& list = form.list(list_name);
  list.set_list_index(-1);
  core::select_list_item(list, value.empty() || value == words::kDefaultSize ? std::string(default_item) : value);
}

void show_tick(bool ticked, const NamedControls& form, const char* check_box) {
  form.check_box(check_box).set_value(ticked);
}

bool is_yes(const std::string& value) { return value == words::kYes; }

std::string shown_flag(const NamedControls& form, const char* option_group) {
  return form.option_group(option_group)[0].value() ? words::kYes : words::kNo;
}

std::string shown_alignment(const NamedControls& form, const char* option_group) {
  const OptionGroup& group = form.option_group(option_group);
  if (group[0].value()) return words::kLeft;
  if (group[2].value()) return words::kRight;
  return words::kCenter;
}

std::string shown_tick(const NamedControls& form, const char* check_box) {
  return form.check_box(check_box).value() ? words::kYes : words::kNo;
}

}  // namespace

void TableSettings_ToForm(const definition::TableSettings& record, const NamedControls& form) {
  form.text_box("txtTableHeader").set_text(record.Header);
  show_flag(record.ShowHead, form, "optShow");
  show_alignment(record.HeadAlign, form, "optAlignment");
  show_size(record.HeadSize, "6", form, "cboSize");
  show_tick(is_yes(record.FontBold), form, "chkBold");
  show_tick(is_yes(record.FontItalic), form, "chkItalic");
  show_tick(is_yes(record.FontUnderl), form, "chkUnderlined");
}

void TableSettings_FromForm(const NamedControls& form, definition::TableSettings& record) {
  record.Header = form.text_box("txtTableHeader").text();
  record.ShowHead = shown_flag(form, "optShow");
  record.HeadAlign = shown_alignment(form, "optAlignment");
  record.HeadSize = form.list("cboSize").text();  // "" when no size is selected
  record.FontBold = shown_tick(form, "chkBold");
  record.FontItalic = shown_tick(form, "chkItalic");
  record.FontUnderl = shown_tick(form, "chkUnderlined");
}

void ColSettings_ToForm(const definition::ColSettings& record, const NamedControls& form) {
  form.text_box("txtColHeader").set_text(record.Header);
  show_flag(record.ShowHead, form, "optShow");
  show_alignment(record.HeadAlign, form, "optAlignment");
  show_alignment(record.ColAlign, form, "OptColAlignment");
  show_size(record.HeadSize, "3", form, "cboSize");
  show_size(record.ColSize, "3", form, "cboColSize");
  show_tick(record.FontBold.empty() || is_yes(record.FontBold), form, "chkBold");
  show_tick(is_yes(record.FontItalic), form, "chkItalic");
  show_tick(is_yes(record.FontUnderl), form, "chkUnderlined");
  show_tick(is_yes(record.ColBold), form, "chkColBold");
  show_tick(is_yes(record.ColItalic), form, "chkColItalic");
  show_tick(is_yes(record.ColUnderl), form, "chkColUnderlined");
}

void ColSettings_FromForm(const NamedControls& form, definition::ColSettings& record) {
  record.Header = form.text_box("txtColHeader").text();
  record.ShowHead = shown_flag(form, "optShow");
  record.HeadAlign = shown_alignment(form, "optAlignment");
  if (const core::ListModel& sizes = form.list("cboSize"); sizes.list_index() >= 0) record.HeadSize = sizes.text();
  record.FontBold = shown_tick(form, "chkBold");
  record.FontItalic = shown_tick(form, "chkItalic");
  record.FontUnderl = shown_tick(form, "chkUnderlined");
  record.ColAlign = shown_alignment(form, "OptColAlignment");
  if (const core::ListModel& sizes = form.list("cboColSize"); sizes.list_index() >= 0) record.ColSize = sizes.text();
  record.ColBold = shown_tick(form, "chkColBold");
  record.ColItalic = shown_tick(form, "chkColItalic");
  record.ColUnderl = shown_tick(form, "chkColUnderlined");
}

}  // namespace quorvane::forms
