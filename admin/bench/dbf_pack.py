"""Packing with python3-dbf, and comparing the records two packed tables keep.

    dbf_pack.py pack FILE        packs FILE with python3-dbf, prints the seconds taken
    dbf_pack.py compare A B      compares the records of two dBASE III files
"""
import struct
import sys
import time
import warnings


def pack(path):
    warnings.filterwarnings("ignore")
    import dbf  # Debian's python3-dbf

    table = dbf.Table(path)
    table.open(mode=dbf.READ_WRITE)
    start = time.perf_counter()
    table.pack()
    seconds = time.perf_counter() - start
    table.close()
    print(f"{seconds:.6f}")


def records(path):
    data = open(path, "rb").read()
    count, header, length = struct.unpack_from("<IHH", data, 4)
    body = data[header:header + count * length]
    if len(body) != count * length:
        sys.exit(f"{path}: the header promises {count} records that the file does not hold")
    return count, data[header + count * length:], [body[i:i + length] for i in range(0, len(body), length)]


def compare(a, b):
    count_a, tail_a, records_a = records(a)
    count_b, tail_b, records_b = records(b)
    if records_a != records_b:
        differing = next((i for i, (x, y) in enumerate(zip(records_a, records_b)) if x != y),
                         min(count_a, count_b))
        sys.exit(f"records differ: {count_a} against {count_b}, first difference at record {differing + 1}")
    marked = sum(1 for r in records_a if r[:1] == b"*")
    print(f"identical: {count_a} records, {marked} marked, after the records "
          f"{tail_a.hex() or 'nothing'} against {tail_b.hex() or 'nothing'}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "pack":
        pack(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
