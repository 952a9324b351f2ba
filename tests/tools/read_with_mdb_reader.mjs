// Reads an Access database with the npm package mdb-reader and prints every user table in the
// same tab-separated text as `mdbfixture --dump`:
//   table <name>
//   columns<TAB><name>:<type>...
//   one line per row: \N for Null, text with \\ \t \n \r escaped, Yes/No as 1/0,
//   dates as YYYY-MM-DD HH:MM:SS, OLE as hex; numbers as JavaScript prints them.
// System tables named after the database path are printed too, after the user tables.
// Usage: node read_with_mdb_reader.mjs <node_modules dir> <database.mdb> [system table...]
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import path from "node:path";

const [modulesDir, dbPath, ...systemTables] = process.argv.slice(2);
if (!modulesDir || !dbPath) {
  console.error("usage: node read_with_mdb_reader.mjs <node_modules dir> <database.mdb>");
  process.exit(2);
}
const require = createRequire(path.join(modulesDir, "noop.js"));
const entry = require.resolve("mdb-reader");
const { default: MDBReader } = await import(pathToFileURL(entry).href);

const typeNames = {
  text: (c) => `Text(${c.size / 2})`,
  memo: () => "Memo",
  byte: () => "Byte",
  integer: () => "Integer",
  long: () => "Long",
  float: () => "Single",
  double: () => "Double",
  currency: () => "Currency",
  datetime: () => "DateTime",
  boolean: () => "YesNo",
  ole: () => "OLE",
  binary: () => "Binary",
};

const pad = (n, w = 2) => String(n).padStart(w, "0");
function canonical(value, type) {
  if (value === null || value === undefined) return "\\N";
  switch (type) {
    case "text":
    case "memo":
      return value.replace(/[\\\t\n\r]/g, (ch) => ({ "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r" })[ch]);
    case "boolean":
      return value ? "1" : "0";
    case "datetime": {
      const d = value;
      return `${pad(d.getUTCFullYear(), 4)}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ` +
        `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`;
    }
    case "ole":
    case "binary":
      return Buffer.from(value).toString("hex");
    default:
      return String(value);
  }
}

const reader = new MDBReader(readFileSync(dbPath));
const out = [];
for (const name of [...reader.getTableNames(), ...systemTables]) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  out.push(`table ${name}`);
  out.push(["columns", ...columns.map((c) => `${c.name}:${(typeNames[c.type] ?? (() => c.type))(c)}`)].join("\t"));
  for (const row of table.getData()) {
    out.push(columns.map((c) => canonical(row[c.name], c.type)).join("\t"));
  }
}
process.stdout.write(out.join("\n") + "\n");
