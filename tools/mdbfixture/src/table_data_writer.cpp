#include "table_data_writer.h"

#include <algorithm>

namespace quorvane::mdbfixture {

TableDataWriter::TableDataWriter(PageFile& file, const TableLayout& layout, std::uint32_t tdef_page)
    : file_(file),
      encoder_(layout),
      tdef_page_(tdef_page),
      lval_page_(layout.columns.size()),
      lval_pages_(layout.columns.size()),
      last_lval_page_(layout.columns.size()) {}

void TableDataWriter::Flush(std::optional<DataPage>& page) {
  if (!page) return;
  file_.Write(page->page(), page->data());
  page.reset();
}

std::uint32_t TableDataWriter::Add(const std::vector<Value>& values) {
  encoder_.Encode(values, *this, row_);
  if (page_ && !page_->Fits(row_.size())) Flush(page_);
  if (!page_) {
    page_ = DataPage::ForTable(file_.Allocate(), tdef_page_);
    data_pages_.push_back(page_->page());
  }
  const std::uint8_t row = page_->Add(row_.data(), row_.size());
  last_data_page_ = page_->page();
  ++rows_;
  return RowPointer(page_->page(), row);
}

LongValueRef TableDataWriter::Store(std::size_t column, const Bytes& data) {
  std::optional<DataPage>& current = lval_page_[column];
  std::vector<std::uint32_t>& pages = lval_pages_[column];
  if (data.size() <= jet::kMaxLongValueRow) {
    if (current && !current->Fits(data.size())) Flush(current);
    if (!current) {
      current = DataPage::ForLongValues(file_.Allocate());
      pages.push_back(current->page());
    }
    const std::uint8_t row = current->Add(data.data(), data.size());
    last_lval_page_[column] = current->page();
    return {jet::kLongValueOnePage, RowPointer(current->page(), row)};
  }
  // A chain: one chunk per fresh page, each row led by the pointer to the next chunk.
  constexpr std::size_t kChunk = jet::kMaxLongValueRow - 4;
  const std::size_t chunks = (data.size() + kChunk - 1) / kChunk;
  std::vector<std::uint32_t> chain(chunks);
  for (auto& p : chain) {
    p = file_.Allocate();
    pages.push_back(p);
  }
  Bytes row;
  for (std::size_t k = 0; k < chunks; ++k) {
    const std::size_t begin = k * kChunk;
    const std::size_t size = std::min(kChunk, data.size() - begin);
    row.assign(4 + size, 0);
    if (k + 1 < chunks) Put32(row.data(), RowPointer(chain[k + 1], 0));
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(begin),
              data.begin() + static_cast<std::ptrdiff_t>(begin + size), row.begin() + 4);
    DataPage page = DataPage::ForLongValues(chain[k]);
    page.Add(row.data(), row.size());
    file_.Write(page.page(), page.data());
  }
  return {jet::kLongValueChain, RowPointer(chain[0], 0)};
}

void TableDataWriter::Finish() {
  Flush(page_);
  for (auto& p : lval_page_) Flush(p);
}

TableDefMaps WriteTableUsageMaps(const TableDataWriter& data, const TableLayout& layout,
                                 const std::vector<UsageMapRow>& extra, PageFile& file,
                                 std::vector<std::uint32_t>* extra_pointers) {
  auto with_room = [](std::optional<std::uint32_t> p) {
    return p ? std::vector<std::uint32_t>{*p} : std::vector<std::uint32_t>{};
  };
  std::vector<UsageMapRow> maps = {BuildUsageMap(data.data_pages(), file),
                                   BuildUsageMap(with_room(data.last_data_page()), file)};
  std::vector<std::size_t> long_columns;
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    if (!jet::IsLongValue(layout.columns[i].type)) continue;
    long_columns.push_back(i);
    maps.push_back(BuildUsageMap(data.long_value_pages(i), file));
    maps.push_back(BuildUsageMap(with_room(data.last_long_value_page(i)), file));
  }
  maps.insert(maps.end(), extra.begin(), extra.end());
  const auto pointers = WriteUsageMapRows(maps, file);
  TableDefMaps def_maps;
  def_maps.owned = pointers[0];
  def_maps.free = pointers[1];
  for (std::size_t k = 0; k < long_columns.size(); ++k)
    def_maps.long_values.push_back(
        {layout.columns[long_columns[k]].number, pointers[2 + 2 * k], pointers[3 + 2 * k]});
  if (extra_pointers)
    extra_pointers->assign(pointers.begin() + static_cast<std::ptrdiff_t>(2 + 2 * long_columns.size()),
                           pointers.end());
  return def_maps;
}

}  // namespace quorvane::mdbfixture
