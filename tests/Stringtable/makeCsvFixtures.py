#!/usr/bin/env python3
"""Writes the comma-separated stringtables of the stringtable tests with Python's csv module.

The argument is the folder to write into. Texts hold quotes, commas and line breaks, so the
files carry every quoting a real CSV writer produces; the tests know the texts.
"""
import csv
import os
import sys

HEADER = ["LANGUAGE", "English", "Czech", "German"]

ROWS = [
    ["HELLO", "Hello", "Ahoj", "Hallo"],
    ["QUOTES", 'Say "hi", friend', 'Řekni "ahoj", příteli', 'Sag "hallo", Freund'],
    ["LINES", "First line\nSecond line", "První řádek\nDruhý řádek", "Erste Zeile\nZweite Zeile"],
    ["COMMENT", "not a text", "", ""],
    ["", "row with an empty key", "", ""],
    ["ONLY_KEY"],
    ["PERCENT", "%0 is installed", "%0 je nainstalován", "%0 ist installiert"],
    ["TRAILING", "blank at the end ", "mezera na konci ", "Leerzeichen am Ende "],
    ["hello", "second row of the same key", "", ""],
    ["LAST", "end", "konec", "Ende"],
]


def write(folder, name, rows, encoding="utf-8", **options):
    with open(os.path.join(folder, name), "w", newline="", encoding=encoding) as f:
        csv.writer(f, **options).writerows(rows)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    before = [["COMMENT", "made by makeCsvFixtures.py"], ["BEFORE_HEADER", "x", "y", "z"]]
    # Quotes only where needed, CR LF line ends (the writer's defaults).
    write(folder, "languages.csv", before + [HEADER] + ROWS)
    # Every field quoted, LF line ends, a UTF-8 byte-order mark: texts that would otherwise hold
    # comment starts are safe inside quotes.
    write(folder, "quoted.csv",
          [["LANGUAGE", "English", "Czech"],
           ["URL", "http://example.com/a,b", "http://example.cz/"],
           ["SLASHES", "/* not a comment */ // nor this", "ani /* tohle */"]],
          encoding="utf-8-sig", quoting=csv.QUOTE_ALL, lineterminator="\n")
    # A field longer than a stringtable keeps.
    write(folder, "long.csv", [["LANGUAGE", "English"], ["LONG", "x" * 5000], ["AFTER", "kept"]])


if __name__ == "__main__":
    main()
