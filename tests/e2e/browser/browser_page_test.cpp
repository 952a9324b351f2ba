// Generated pages as a browser shows them. The built program writes pages in batch mode from
// fixture databases; headless Chromium loads each one (read_pages.mjs drives it over the DevTools
// pipe) and reports the DOM it built, with boxes and computed styles. The page must hold one
// table: a caption cell spanning every column, one header row, exactly one row per record with the
// values as the database holds them, and the footer's record count. Values that look like markup
// or script must stay text: no element, dialog or request may come from them.
//
// Expected values come from `mdbfixture --dump` of the same descriptions, in the text forms of the
// en_US locale the tests run in. The tests skip only when chromium is not installed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "support/temp_dir.h"

namespace quorvane {
namespace {

// ----- the database as the fixture builder describes it ---------------------------------------------

using DumpRow = std::vector<std::optional<std::string>>;  // nullopt: Null

struct DumpTable {
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<DumpRow> rows;

  std::size_t column(const std::string& name) const {
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << "no column " << name;
    return static_cast<std::size_t>(at - names.begin());
  }
};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::string> dump_value(const std::string& field) {
  if (field == "\\N") return std::nullopt;
  std::string value;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      value += field[i];
      continue;
    }
    const char c = field[++i];
    value += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return value;
}

// The tables of fixture description `name` as `mdbfixture --dump` reads them.
std::map<std::string, DumpTable> dump_fixture(const std::string& name) {
  QProcess process;
  process.start(QV_MDBFIXTURE, {"--dump", QString::fromStdString(std::string(QV_TEST_DATA) + "/fixtures/" + name + ".txt")});
  std::map<std::string, DumpTable> tables;
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << "mdbfixture --dump " << name << ": " << process.readAllStandardError().toStdString();
    return tables;
  }
  std::vector<std::string> lines = split(process.readAllStandardOutput().toStdString(), '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  DumpTable* table = nullptr;
  for (const std::string& line : lines) {
    if (line.rfind("table ", 0) == 0) {
      table = &tables[line.substr(6)];
    } else if (table && line.rfind("columns\t", 0) == 0) {
      for (const std::string& column : split(line.substr(8), '\t')) {
        const auto colon = column.rfind(':');
        table->names.push_back(column.substr(0, colon));
        table->types.push_back(column.substr(colon + 1));
      }
    } else if (table) {
      DumpRow row;
      for (const std::string& field : split(line, '\t')) row.push_back(dump_value(field));
      table->rows.push_back(row);
    }
  }
  return tables;
}

// A value as the page shows it in the en_US locale; text as the browser holds it after parsing,
// which reads every line end as a line feed.
std::string page_text(const std::optional<std::string>& value, const std::string& type) {
  if (!value) return "";
  const std::string& v = *value;
  if (type.rfind("Text", 0) == 0 || type == "Memo") {
    std::string text;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\r') {
        text += '\n';
        if (i + 1 < v.size() && v[i + 1] == '\n') ++i;
      } else {
        text += v[i];
      }
    }
    return text;
  }
  if (type == "Byte" || type == "Integer" || type == "Long") return v;
  if (type == "Single" || type == "Double") {
    std::string number = v;
    std::replace(number.begin(), number.end(), 'e', 'E');
    return number;
  }
  if (type == "Currency") {
    std::string number = v;  // four decimals
    if (number.find('.') == std::string::npos) return number;
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number;
  }
  if (type == "DateTime") {  // "YYYY-MM-DD HH:MM:SS": the short date, and the time unless midnight
    const int year = std::stoi(v.substr(0, 4)), month = std::stoi(v.substr(5, 2)), day = std::stoi(v.substr(8, 2));
    const int hour = std::stoi(v.substr(11, 2));
    std::string text = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    if (v.substr(11) != "00:00:00") {
      text += " " + std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" + v.substr(14, 5) + (hour < 12 ? " AM" : " PM");
    }
    return text;
  }
  if (type == "YesNo") return v == "1" ? "True" : "False";
  return "";  // OLE
}

// ----- the definition a page is generated from ------------------------------------------------------

// One output column with every setting of its section.
struct Column {
  explicit Column(std::string column_name) : name(std::move(column_name)) {}

  std::string name;
  std::string header;  // empty: the column's name
  std::string head_align = "LEFT";
  std::string head_size = "DEFAULT";
  std::string head_bold = "YES";
  std::string head_italic = "NO";
  std::string head_underl = "NO";
  std::string col_align = "LEFT";
  std::string col_size = "DEFAULT";
  std::string col_bold = "NO";
  std::string col_italic = "NO";
  std::string col_underl = "NO";

  std::string header_text() const { return header.empty() ? name : header; }
  // The elements inside a header cell and a data cell, outermost first.
  std::vector<std::string> header_elements() const { return elements(head_bold != "NO", head_italic, head_underl); }
  std::vector<std::string> data_elements() const { return elements(col_bold == "YES", col_italic, col_underl); }

 private:
  static std::vector<std::string> elements(bool bold, const std::string& italic, const std::string& underl) {
    std::vector<std::string> tags;
    if (bold) tags.push_back("b");
    if (italic == "YES") tags.push_back("i");
    if (underl == "YES") tags.push_back("u");
    tags.push_back("font");
    return tags;
  }
};

struct PageSpec {
  PageSpec(std::string page_file, std::string fixture_name, std::string table, std::string sort_column,
           std::string sort_order, bool grid_lines = true)
      : file(std::move(page_file)),
        fixture(std::move(fixture_name)),
        source(std::move(table)),
        sort_by(std::move(sort_column)),
        order(std::move(sort_order)),
        grid(grid_lines) {}

  std::string file;     // the page's file name
  std::string fixture;  // fixture database (tests/data/fixtures/<fixture>.txt)
  std::string source;   // table
  std::string sort_by;  // a whole-number column
  std::string order;    // "Asc" or "Desc"
  bool grid = true;
  std::string caption;  // empty: the source's name
  std::string caption_align = "CENTER";
  std::string caption_size = "DEFAULT";
  std::string caption_bold = "NO";
  std::string caption_italic = "NO";
  std::string caption_underl = "NO";
  std::vector<Column> columns;

  std::string caption_text() const { return caption.empty() ? source : caption; }
};

std::string definition_text(const PageSpec& spec, const std::string& page_path) {
  std::string text = "[DATABASE]\nPath=" + std::string(QV_BINARY_DIR) + "/fixtures/" + spec.fixture + ".mdb\n";
  text += "[SOURCE]\nType=Table\nName=" + spec.source + "\nSortBy=" + spec.sort_by + "\nOrder=" + spec.order + "\n";
  text += "[COLUMNS]\n";
  for (std::size_t i = 0; i < spec.columns.size(); ++i) text += std::to_string(i) + "=" + spec.columns[i].name + "\n";
  text += "Max=" + std::to_string(spec.columns.size() - 1) + "\n";
  text += std::string("[LAYOUT]\nGrid=") + (spec.grid ? "Yes" : "No") + "\n";
  text += "[OUTPUT]\nPath=" + page_path + "\nSplit=No\nSplitCount=\nShowOutput=NO\nBrowser=/nonexistent/browser\n";
  text += "[TABLE]\nHeader=" + spec.caption + "\nShowHead=YES\nHeadAlign=" + spec.caption_align +
          "\nHeadSize=" + spec.caption_size + "\nFontBold=" + spec.caption_bold + "\nFontItalic=" +
          spec.caption_italic + "\nFontUnderl=" + spec.caption_underl + "\n";
  for (const Column& c : spec.columns) {
    text += "[COL_" + c.name + "]\nHeader=" + c.header_text() + "\nShowHead=YES\nHeadAlign=" + c.head_align +
            "\nHeadSize=" + c.head_size + "\nFontBold=" + c.head_bold + "\nFontItalic=" + c.head_italic +
            "\nFontUnderl=" + c.head_underl + "\nColAlign=" + c.col_align + "\nColSize=" + c.col_size +
            "\nColBold=" + c.col_bold + "\nColItalic=" + c.col_italic + "\nColUnderl=" + c.col_underl + "\n";
  }
  return text;
}

// ----- reading the DOM ------------------------------------------------------------------------------

std::string str(const QJsonValue& value) { return value.toString().toStdString(); }

std::vector<std::string> strings(const QJsonValue& value) {
  std::vector<std::string> out;
  for (const auto& item : value.toArray()) out.push_back(str(item));
  return out;
}

double left(const QJsonObject& cell, const char* box = "box") { return cell[box].toObject()["left"].toDouble(); }
double right(const QJsonObject& cell, const char* box = "box") { return cell[box].toObject()["right"].toDouble(); }

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// What the page is built of; anything else (script, img, iframe, svg, style, ...) came from data.
const std::set<std::string> kPageElements = {"html", "head", "title", "body", "table", "tbody", "tr", "th",
                                             "td",   "font", "b",     "i",    "u",     "p",     "em", "br", "a"};

// The width a cell's border and padding take on either side of its text, with a pixel to spare.
constexpr double kCellEdge = 3.0;

class BrowserPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = QStandardPaths::findExecutable("chromium").toStdString();
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed";
    ASSERT_FALSE(std::string(QV_NODE).empty()) << "node is needed to drive the browser";
    std::filesystem::create_directories(tmp_.file("pages"));
  }

  // Generates each page with the program in batch mode, then loads them all in one browser.
  std::vector<QJsonObject> generate_and_load(const std::vector<PageSpec>& specs) {
    std::vector<std::string> pages;
    for (const PageSpec& spec : specs) {
      const std::string page = tmp_.file("pages/" + spec.file);
      const std::string definition = tmp_.write("pages/" + spec.file + ".qvd", definition_text(spec, page));
      const e2e::ProgramRun run = e2e::run_program(definition, tmp_.file("program"));
      EXPECT_EQ(run.exit_code, 0) << spec.file << ": " << run.errors;
      pages.push_back(page);
    }
    return load(pages);
  }

  std::vector<QJsonObject> load(const std::vector<std::string>& pages) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* dir : {"home", "config", "cache"}) std::filesystem::create_directories(tmp_.file("browser/" + std::string(dir)));
    env.insert("HOME", QString::fromStdString(tmp_.file("browser/home")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(tmp_.file("browser/config")));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(tmp_.file("browser/cache")));
    QStringList arguments{QV_READ_PAGES_SCRIPT, QString::fromStdString(chromium_),
                          QString::fromStdString(tmp_.file("browser/profile"))};
    for (const std::string& page : pages) arguments << QString::fromStdString(page);
    QProcess node;
    node.setProcessEnvironment(env);
    node.start(QV_NODE, arguments);
    std::vector<QJsonObject> reports;
    if (!node.waitForFinished(150000)) {
      node.kill();
      node.waitForFinished(5000);
      ADD_FAILURE() << "the browser run did not finish";
      return reports;
    }
    const std::string errors = node.readAllStandardError().toStdString();
    EXPECT_EQ(node.exitCode(), 0) << errors;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(node.readAllStandardOutput(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << errors;
    for (const auto& item : json.array()) reports.push_back(item.toObject());
    EXPECT_EQ(reports.size(), pages.size()) << errors;
    return reports;
  }

  // The records of `spec`'s source in page order.
  std::vector<DumpRow> records(const PageSpec& spec, DumpTable& table) {
    table = dump_fixture(spec.fixture)[spec.source];
    const std::size_t key = table.column(spec.sort_by);
    std::vector<DumpRow> rows = table.rows;
    std::stable_sort(rows.begin(), rows.end(), [&](const DumpRow& a, const DumpRow& b) {
      const long long x = std::stoll(*a[key]), y = std::stoll(*b[key]);
      return spec.order == "Asc" ? x < y : x > y;
    });
    return rows;
  }

  // One table: the caption, the header row, one row per record with its values, the footer's count;
  // nothing that the page's own tags do not make.
  void expect_content(const QJsonObject& page, const PageSpec& spec) {
    SCOPED_TRACE(spec.file);
    DumpTable table;
    const std::vector<DumpRow> rows = records(spec, table);
    const std::size_t n = spec.columns.size();

    EXPECT_EQ(str(page["title"]), "Quorvane");
    EXPECT_EQ(page["tableCount"].toInt(), 1);
    const QJsonArray dom_rows = page["rows"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(dom_rows.size()), 2 + rows.size());

    const QJsonArray caption = dom_rows[0].toObject()["cells"].toArray();
    ASSERT_EQ(caption.size(), 1);
    const QJsonObject caption_cell = caption[0].toObject();
    EXPECT_EQ(str(caption_cell["tag"]), "th");
    EXPECT_EQ(static_cast<std::size_t>(caption_cell["colSpan"].toInt()), n);
    // The blanks between the caption's formatting tags are no part of what it shows.
    EXPECT_EQ(str(caption_cell["shown"]), spec.caption_text());

    const QJsonArray headers = dom_rows[1].toObject()["cells"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(headers.size()), n);
    for (std::size_t c = 0; c < n; ++c) {
      const QJsonObject cell = headers[static_cast<int>(c)].toObject();
      EXPECT_EQ(str(cell["tag"]), "td");
      EXPECT_EQ(str(cell["text"]), spec.columns[c].header_text());
      EXPECT_EQ(strings(cell["inner"]), spec.columns[c].header_elements()) << spec.columns[c].name;
    }
    // The caption spans the whole header row, edge to edge.
    EXPECT_NEAR(left(caption_cell), left(headers[0].toObject()), 1.0);
    EXPECT_NEAR(right(caption_cell), right(headers[static_cast<int>(n - 1)].toObject()), 1.0);

    for (std::size_t r = 0; r < rows.size(); ++r) {
      const QJsonArray cells = dom_rows[static_cast<int>(r + 2)].toObject()["cells"].toArray();
      ASSERT_EQ(static_cast<std::size_t>(cells.size()), n) << "row " << r;
      for (std::size_t c = 0; c < n; ++c) {
        const std::size_t field = table.column(spec.columns[c].name);
        const QJsonObject cell = cells[static_cast<int>(c)].toObject();
        EXPECT_EQ(str(cell["tag"]), "td");
        EXPECT_EQ(str(cell["text"]), page_text(rows[r][field], table.types[field]))
            << "row " << r << ", column " << spec.columns[c].name;
        EXPECT_EQ(strings(cell["inner"]), spec.columns[c].data_elements())
            << "row " << r << ", column " << spec.columns[c].name;
      }
    }

    std::map<std::string, int> counts;
    for (const std::string& tag : strings(page["elementTags"])) ++counts[tag];
    for (const auto& [tag, count] : counts) EXPECT_TRUE(kPageElements.count(tag)) << count << " <" << tag << "> in the page";
    EXPECT_EQ(counts["a"], 1);  // the generator line's link, nothing else
    EXPECT_EQ(page["links"].toArray().size(), 1);
    EXPECT_EQ(strings(page["dialogs"]), std::vector<std::string>{});
    EXPECT_EQ(strings(page["requests"]), std::vector<std::string>{});
    EXPECT_EQ(strings(page["exceptions"]), std::vector<std::string>{});

    const std::vector<std::string> footer = strings(page["footerLines"]);
    ASSERT_FALSE(footer.empty());
    EXPECT_EQ(trimmed(footer[0]),
              trimmed("Number of records in table: " + (rows.empty() ? std::string() : std::to_string(rows.size()))));
  }

  testing::TempDir tmp_;
  std::string chromium_;
};

std::vector<Column> columns(std::initializer_list<const char*> names) {
  std::vector<Column> out;
  for (const char* name : names) out.emplace_back(name);
  return out;
}

TEST_F(BrowserPageTest, EveryRecordShowsAsTheDatabaseHoldsIt) {
  // Every column type with Nulls, markup, quotes, line breaks and text beyond ASCII; a caption and
  // headers beyond ASCII too.
  PageSpec values{"values.html", "values", "Values", "Id", "Asc"};
  values.caption = "Every value — é ß ł 漢字 \U0001F600";
  values.columns = columns({"Id", "Title", "Notes", "Tiny", "Small", "Count", "Ratio", "Amount", "Price", "Day", "Done", "Blob"});
  values.columns[1].header = "Título ß";
  values.columns[2].header = "Notes & 漢字";
  // Values that are markup, references, table structure and script; descending, columns reordered.
  PageSpec markup{"markup.html", "markup", "Markup", "Id", "Desc", false};
  markup.columns = columns({"Notes", "Id", "Value"});
  // A table without records.
  PageSpec empty{"empty.html", "markup", "Empty", "Id", "Asc"};
  empty.columns = columns({"Name", "Id"});

  const std::vector<PageSpec> specs{values, markup, empty};
  const std::vector<QJsonObject> pages = generate_and_load(specs);
  ASSERT_EQ(pages.size(), specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) expect_content(pages[i], specs[i]);
}

TEST_F(BrowserPageTest, TheFormattingShowsInTheBrowser) {
  // Caption bold, italic and underlined at size 4 on the left; Price right-aligned, italic and
  // underlined; Name bold at size 2 under a centred italic header.
  PageSpec formatted{"formatted.html", "products", "Products", "Id", "Asc"};
  formatted.caption = "Our products";
  formatted.caption_align = "LEFT";
  formatted.caption_size = "4";
  formatted.caption_bold = formatted.caption_italic = formatted.caption_underl = "YES";
  formatted.columns = columns({"Price", "Name", "Id"});
  Column& price = formatted.columns[0];
  price.header = "Price (NOK)";
  price.head_align = price.col_align = "RIGHT";
  price.col_italic = price.col_underl = "YES";
  Column& name = formatted.columns[1];
  name.header = "Product";
  name.head_align = "CENTER";
  name.head_bold = "NO";
  name.head_italic = "YES";
  name.col_size = "2";
  name.col_bold = "YES";
  PageSpec no_grid = formatted;
  no_grid.file = "formatted-no-grid.html";
  no_grid.grid = false;

  const std::vector<PageSpec> specs{formatted, no_grid};
  const std::vector<QJsonObject> pages = generate_and_load(specs);
  ASSERT_EQ(pages.size(), specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    expect_content(pages[i], specs[i]);
    SCOPED_TRACE(specs[i].file);
    const QJsonArray rows = pages[i]["rows"].toArray();
    ASSERT_GT(rows.size(), 3);
    const auto cell = [&](int row, int column) { return rows[row].toObject()["cells"].toArray()[column].toObject(); };
    const auto text_style = [](const QJsonObject& c, const char* key) { return str(c["textStyle"].toObject()[key]); };
    const auto underlined = [](const QJsonObject& c) {
      const auto lines = strings(c["decorations"]);
      return std::find(lines.begin(), lines.end(), "underline") != lines.end();
    };
    const auto px = [](const std::string& size) { return std::stod(size); };

    const QJsonObject caption = cell(0, 0);
    EXPECT_GE(std::stoi(text_style(caption, "fontWeight")), 700);
    EXPECT_EQ(text_style(caption, "fontStyle"), "italic");
    EXPECT_TRUE(underlined(caption));
    EXPECT_GT(px(text_style(caption, "fontSize")), px(text_style(cell(1, 0), "fontSize")));
    EXPECT_LE(left(caption, "textBox") - left(caption), kCellEdge);  // on the left

    // Headers: Price on the right, Product centred in italic and not bold.
    EXPECT_LE(right(cell(1, 0)) - right(cell(1, 0), "textBox"), kCellEdge);
    EXPECT_EQ(text_style(cell(1, 1), "fontStyle"), "italic");
    EXPECT_EQ(text_style(cell(1, 1), "fontWeight"), "400");
    EXPECT_NEAR(left(cell(1, 1), "textBox") - left(cell(1, 1)), right(cell(1, 1)) - right(cell(1, 1), "textBox"), 1.5);

    bool some_price_narrower = false;
    for (int r = 2; r < rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const QJsonObject amount = cell(r, 0), product = cell(r, 1), id = cell(r, 2);
      // Price: against the right edge, italic and underlined.
      EXPECT_LE(right(amount) - right(amount, "textBox"), kCellEdge);
      some_price_narrower |= left(amount, "textBox") - left(amount) > kCellEdge;
      EXPECT_EQ(text_style(amount, "fontStyle"), "italic");
      EXPECT_TRUE(underlined(amount));
      // Name: against the left edge, bold and smaller than the default size.
      EXPECT_LE(left(product, "textBox") - left(product), kCellEdge);
      EXPECT_GE(std::stoi(text_style(product, "fontWeight")), 700);
      EXPECT_LT(px(text_style(product, "fontSize")), px(text_style(id, "fontSize")));
      EXPECT_EQ(text_style(id, "fontWeight"), "400");
      EXPECT_FALSE(underlined(id));
    }
    EXPECT_TRUE(some_price_narrower) << "every price fills its cell: right alignment not visible";

    // Grid lines: the table's border attribute, and a border around every cell.
    const std::string border = specs[i].grid ? "1px" : "0px";
    EXPECT_EQ(str(pages[i]["tableBorder"]), specs[i].grid ? "1" : "0");
    EXPECT_EQ(str(pages[i]["tableStyle"].toObject()["borderTopWidth"]), border);
    for (int r = 0; r < rows.size(); ++r) {
      for (const auto& c : rows[r].toObject()["cells"].toArray()) {
        EXPECT_EQ(str(c.toObject()["cellStyle"].toObject()["borderTopWidth"]), border) << "row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
