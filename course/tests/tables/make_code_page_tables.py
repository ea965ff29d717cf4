"""Writes the code-page tables of the course table tests with python3-dbf (Debian's python3-dbf).

    python3 course/tests/tables/make_code_page_tables.py

Each table has the course table's theory fields and two records, the second one marked. The
0x00 table is written as CP866 and its language byte cleared, as shapelib and old tools leave it.
"""
import os
import warnings

warnings.filterwarnings("ignore")
import dbf  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS = "abs_ind N(3,0); teory_lev N(3,0); teory C(30); teory_path C(70)"
TITLES = {
    "cp866": ["Порты ЭВМ: LPT", "Ёлка № 5"],
    "cp1251": ["Порты ЭВМ: «LPT» — COM", "Ёлка № 5"],  # «, — and » only Windows-1251 holds
    "cp1252": ["Ports", "Cafe"],
}
TABLES = {  # file: (code page given to python3-dbf, its titles, language byte in the file)
    "cp866_65.dbf": (0x65, "cp866", 0x65),
    "cp866_26.dbf": (0x26, "cp866", 0x26),
    "cp866_00.dbf": (0x65, "cp866", 0x00),
    "cp1251_c9.dbf": (0xC9, "cp1251", 0xC9),
    "cp1252_57.dbf": (0x57, "cp1252", 0x57),
}

for name, (codepage, titles, language) in TABLES.items():
    path = os.path.join(HERE, name)
    table = dbf.Table(path, FIELDS, dbf_type="db3", codepage=codepage)
    table.open(mode=dbf.READ_WRITE)
    for i, title in enumerate(TITLES[titles]):
        table.append((i, 0, title, "Info\\page%d.html" % i))
    dbf.delete(table[1])
    table.close()
    with open(path, "r+b") as f:
        f.seek(29)
        f.write(bytes([language]))
