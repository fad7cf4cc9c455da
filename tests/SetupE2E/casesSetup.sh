# shellcheck shell=bash
# Cases of the setup program.

# Without a script: the box of a file not found naming the script path, then the result box (a
# missing file is no internal error), and the end.
case_setup_no_script() {
  new_case setup_no_script
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  drive --class "Vedro Setup" -- "$SETUP"
  expect_exit 1
  expect_count 2 '^window #32770 "Test Setup"$'
  expect_line "^text \"File not found: $(regex "$(winpath "$CASE_DIR")")\\\\\\\\setup\\.dat\\.\"$"
  expect_line '^text "The installation failed\."$'
  expect_line '^exit 1$'
}

# The title names the product ("%0 Setup"): before any script has named it, its default stands
# in its place.
case_setup_no_script_product_default() {
  new_case setup_no_script_product_default
  sed 's/^SETUP_STR_APP_NAME,.*/SETUP_STR_APP_NAME,"%0 Setup","Installation de %0"/' \
    "$SOURCE_DIR/tests/SetupE2E/setup.csv" >setup.csv
  drive --class "Vedro Setup" -- "$SETUP"
  expect_count 2 '^window #32770 "Application Setup"$'
  expect_no_line '%0'
  expect_exit 1
}

# The language follows the user's locale: French texts under LC_ALL=fr_FR.UTF-8.
case_setup_french() {
  new_case setup_french
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  LC_ALL=fr_FR.UTF-8 drive --class "Vedro Setup" -- "$SETUP"
  expect_count 2 '^window #32770 "Installation de test"$'
  expect_line '^text "Fichier introuvable : .*setup\.dat\."$'
}

# Without setup.csv every text is the built-in English one, never the missing-string text.
case_setup_no_stringtable() {
  new_case setup_no_stringtable
  drive -- "$SETUP"
  expect_exit 1
  expect_no_line 'MISSING STRING'
  expect_count 2 '^window #32770 "Application Setup"$'
  expect_line "^text \"File not found: $(regex "$(winpath "$CASE_DIR")")\\\\\\\\setup\\.dat\\.\"$"
  expect_line '^text "The installation failed\."$'
}
