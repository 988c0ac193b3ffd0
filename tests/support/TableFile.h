// Test tables kept as text beside their suite: one row a line, its fields
// named (key=value, a value with spaces in double quotes, a list with commas),
// `#` starting a comment line. A row says what it checks by its field names,
// and a failure names the row by its `name` field.
//
//   name="sine at full depth" opcode=37 ctl=22000,0,0,32767,0,0 expect=1:40:3
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFiles.h"

struct TableRow {
  std::map<std::string, std::string> fields;

  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  std::string Text(const std::string& key) const {
    const auto found = fields.find(key);
    EXPECT_NE(found, fields.end()) << "the row has no field " << key;
    return found != fields.end() ? found->second : std::string{};
  }
  int64_t Int(const std::string& key) const { return std::stoll(Text(key), nullptr, 0); }
  int64_t Int(const std::string& key, int64_t otherwise) const { return Has(key) ? Int(key) : otherwise; }
  // "1,-2,3" -> {1, -2, 3}; ":" also separates, for pairs and triples ("1:40:3").
  std::vector<int64_t> Ints(const std::string& key) const {
    std::vector<int64_t> values;
    std::string list = Has(key) ? Text(key) : std::string{};
    for (char& c : list) c = c == ',' || c == ':' ? ' ' : c;
    std::istringstream in(list);
    for (int64_t value = 0; in >> value;) values.push_back(value);
    return values;
  }
};

inline std::vector<TableRow> ReadTable(const std::string& path) {
  std::vector<TableRow> rows;
  std::istringstream lines(ReadWholeFile(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    TableRow row;
    for (size_t at = 0; at < line.size();) {
      const size_t equals = line.find('=', at);
      if (equals == std::string::npos) break;
      const std::string key = line.substr(line.find_first_not_of(' ', at), equals - line.find_first_not_of(' ', at));
      size_t end = line[equals + 1] == '"' ? line.find('"', equals + 2) : line.find(' ', equals + 1);
      if (end == std::string::npos) end = line.size();
      const bool quoted = line[equals + 1] == '"';
      row.fields[key] = line.substr(equals + 1 + quoted, end - equals - 1 - quoted);
      at = end + quoted + 1;
    }
    rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << path << " holds no row";
  return rows;
}
