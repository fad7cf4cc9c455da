#!/usr/bin/env python3
"""makepackage: makes a signed game package for the setup program from a folder of files.

  makepackage.py sample FOLDER [--stand-ins DIR]
      writes a small sample game into FOLDER: its files and its layout (FOLDER/package.layout);
      with --stand-ins, the game also registers with Windows (shortcuts, Add/Remove Programs,
      file types, registry values, a firewall exception, Game Explorer, DirectX and OpenAL, a
      run-after program, finish actions), with the outside components taken from DIR:
      recorder.exe (copied as DXSETUP.exe, OpenALwEAX.exe and the game's programs), dsetup.dll
      and GameuxInstallHelper.dll

  makepackage.py build --files FOLDER --out PACKAGE --tools DIR --key PEM [options]
      makes the package in PACKAGE (created; it must be empty or missing):
        setup.dat, setup.dat.vxsign   the installation script, signed with the key (PEM)
        setup.csv                     the setup program's texts in English and French (with
                                      --texts-in-module the data module's "SETUP.CSV" instead)
        Data.dll                      the data module: "SETUP_FILE_LIST", the bank
                                      "SETUP_3RD_PARTY_AND_DATA" (setup.crc and the "data"
                                      items), the "resource" items, and the first volumes
                                      appended with their "BANK" size table
        DataNN.bin                    the other volumes, beside the data module
        plain files                   the "plain" items (".gz"/".xz" ones packed)
      DIR holds the native tools setuppack and signscript; the module is linked with the
      mingw-w64 tools of --target (windres, gcc).

The layout (--layout, default FOLDER/package.layout) places each file, one line each:

  PLACE KIND SOURCE        PLACE: "volume N" (a bank volume, N from 1), "plain" (a file beside
                           the setup program), "resource" (a resource of the data module) or
                           "data" (an entry of the installer's data bank, unpacked into the
                           temporary installer folder); KIND: "stored", "packed" (LZSS, bank
                           volumes only), "gz" or "xz" (the file packed, its source name
                           ending ".gz" or ".xz"); SOURCE: the file, relative to FOLDER, with
                           "\\" between folders
  folder NAME              the files below NAME are installed by one folder item (a D line
                           expanded from the file list) instead of one F line each
  setting NAME VALUE       the script's setting "Q:NAME:VALUE"; it replaces the default of the
                           same name (forceinstall silent, directx no, openAL no), other names
                           add a setting (a name may repeat: firewall, registry, runapp ...)
  script LINE              LINE as a script line, after the items (shortcuts S, program group
                           G, finish actions E/O/W ...)

PLACE may also be "beside": a file beside the setup program that no F line installs (the
DirectX and OpenAL installers, the programs of "runapp" settings).

Blank lines and lines starting with "#" are skipped. Every other file of the layout gets an F
line that installs it under its own name. Exit status 0 when done, 1 on an error (said on
standard error), 2 for a wrong command line.
"""

import argparse
import csv
import gzip
import io
import lzma
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

# The setup program's texts that an installation can show, in English and French.
TEXTS = [
    ("SETUP_STR_APP_NAME", "%0 Setup", "Installation de %0"),
    ("SETUP_STR_ERR_FILE_READ", "Cannot read %1.", "Lecture impossible : %1."),
    ("SETUP_STR_ERR_FILE_NOT_FOUND", "File not found: %1.", "Fichier introuvable : %1."),
    ("SETUP_STR_ERR_CREATE_FILE", "Cannot create %1.", "Création impossible : %1."),
    ("SETUP_STR_FILE_IN_USE", "%1 is in use by a program that runs from it. Close that program, then choose Retry.",
     "%1 est utilisé par un programme lancé depuis ce fichier. Fermez ce programme, puis choisissez Recommencer."),
    ("SETUP_STR_FILE_IN_USE_BY", "%1 is in use by %2. Close %2, then choose Retry.",
     "%1 est utilisé par %2. Fermez %2, puis choisissez Recommencer."),
    ("SETUP_STR_NOT_PUT_BACK",
     "These files could not be put back as they were before the installation; each is kept beside it (.gs~b), "
     "and the next setup of %0 puts it back:%1",
     "Ces fichiers n'ont pas pu être remis tels qu'avant l'installation ; chacun est gardé à côté (.gs~b), "
     "et la prochaine installation de %0 le remet en place :%1"),
    ("SETUP_STR_ERR_FILE_WRITE", "Cannot write %1.", "Écriture impossible : %1."),
    ("SETUP_STR_ERR_FILE_CRC", "The file %1 is damaged (CRC error).", "Le fichier %1 est endommagé (erreur CRC)."),
    ("SETUP_STR_BIN_FILE_NOT_FOUND", "The data files of the installation are missing.",
     "Les fichiers de données de l'installation sont introuvables."),
    ("SETUP_STR_UNABLE_CREATE_PATH", "Cannot create the folder of %1.", "Impossible de créer le dossier de %1."),
    ("SETUP_STR_RESULT_OK", "%0 was installed.", "%0 a été installé."),
    ("SETUP_STR_RESULT_INTERERR", "The installation failed: internal error.",
     "L'installation a échoué : erreur interne."),
    ("SETUP_STR_RESULT_CANCELUSER", "The installation was cancelled.", "L'installation a été annulée."),
    ("SETUP_STR_RESULT_ERROR", "The installation failed.", "L'installation a échoué."),
    ("SETUP_STR_RESULT_DIRECTX_ERROR", "DirectX could not be installed.", "DirectX n'a pas pu être installé."),
    ("SETUP_STR_ALREADY_INSTALLED", "%0 is already installed. Install it again?", "%0 est déjà installé. Le réinstaller ?"),
    ("SETUP_STR_UPGRADE", "Upgrade the installed %0?", "Mettre à jour %0 ?"),
    ("SETUP_STR_UPGRADE_NOT_STARTED", "The uninstall program of the installed %0 could not be started: %1",
     "Le programme de désinstallation de %0 n'a pas pu être lancé : %1"),
    ("SETUP_STR_UPGRADE_FAILED",
     "The installed %0 could not be removed for the upgrade: its uninstall program ended with code %1.",
     "%0 n'a pas pu être supprimé pour la mise à jour : son programme de désinstallation s'est terminé "
     "avec le code %1."),
    ("SETUP_STR_UPGRADE_NOT_REMOVED", "The installed %0 could not be removed for the upgrade: %1 is still there.",
     "%0 n'a pas pu être supprimé pour la mise à jour : %1 est toujours là."),
    ("SETUP_STR_BUSY_SETUP", "The setup program of %0 is already running.",
     "Le programme d'installation de %0 est déjà en cours."),
    ("SETUP_STR_BUSY_REMOVAL", "%0 is being removed. Start the setup program again when the removal has ended.",
     "%0 est en cours de suppression. Relancez l'installation quand la suppression sera terminée."),
    ("SETUP_STR_BUSY_UNKNOWN", "Another setup or removal of %0 is running. Start the setup program again when it has ended.",
     "Une autre installation ou suppression de %0 est en cours. Relancez l'installation quand elle sera terminée."),
    ("SETUP_STR_OPEN_AL_REBOOT", "Restart Windows to finish installing OpenAL.",
     "Redémarrez Windows pour terminer l'installation d'OpenAL."),
    ("SETUP_STR_OPEN_AL_ACCESS_DENIED", "OpenAL cannot be installed without administrator rights.",
     "OpenAL ne peut pas être installé sans droits d'administrateur."),
    ("SETUP_STR_OPEN_AL_ERROR_PATH", "The OpenAL installer was not found.", "Le programme d'installation d'OpenAL est introuvable."),
    ("SETUP_STR_OPEN_AL_ERROR", "The OpenAL installer could not be started.",
     "Le programme d'installation d'OpenAL n'a pas pu être lancé."),
    ("SETUP_RESULTOK_TITLE", "%0 Setup", "Installation de %0"),
    ("SETUP_RESULTOK_MESSAGE", "%0 is installed.", "%0 est installé."),
    ("SETUP_RESULTOK_OK", "OK", "OK"),
    ("SETUP_STR_NO_ACCESS", "Administrator rights are needed.", "Les droits d'administrateur sont nécessaires."),
    ("SETUP_INSERT_CDROM", "Please insert the disc", "Veuillez insérer le disque"),
    ("SETUP_DIALOG_CANCEL", "Cancel", "Annuler"),
    # The wizard's pages and their messages.
    ("SETUP_WIZARD_ALL_USERS_TITLE", "Welcome", "Bienvenue"),
    ("SETUP_WIZARD_WELCOME_MESSAGE", "This wizard installs %0 on your computer. Press Next to go on.",
     "Cet assistant installe %0 sur votre ordinateur. Cliquez sur Suivant pour continuer."),
    ("SETUP_WIZARD_ALL_USERS", "Install for all users of this computer", "Installer pour tous les utilisateurs"),
    ("SETUP_WIZARD_LICENSE_TITLE", "Licence agreement", "Contrat de licence"),
    ("SETUP_WIZARD_LICENSE_AGREE", "I accept the licence agreement", "J'accepte le contrat de licence"),
    ("SETUP_WIZARD_LICENSE_DISAGREE", "I do not accept the licence agreement", "Je n'accepte pas le contrat de licence"),
    ("SETUP_WIZARD_DIR_TITLE", "Install folder", "Dossier d'installation"),
    ("SETUP_WIZARD_DIR_MESSAGE", "%0 will be installed in this folder:", "%0 sera installé dans ce dossier :"),
    ("SETUP_WIZARD_DIR_CHANGE", "Change...", "Modifier..."),
    ("SETUP_WIZARD_DIR_SPACE_AVAILABLE", "Free space on the drive: %.2f GB, needed: %.2f GB",
     "Espace libre sur le disque : %.2f Go, nécessaire : %.2f Go"),
    ("SETUP_WIZARD_DRX_TITLE", "DirectX", "DirectX"),
    ("SETUP_WIZARD_DRX_MESSAGE1", "%0 needs DirectX 9.0c or later.", "%0 a besoin de DirectX 9.0c ou plus récent."),
    ("SETUP_WIZARD_DRX_MESSAGE2", "Version found:", "Version trouvée :"),
    ("SETUP_WIZARD_DRX_SETUP", "Install DirectX 9.0c", "Installer DirectX 9.0c"),
    ("SETUP_WIZARD_RES_TITLE", "Summary", "Résumé"),
    ("SETUP_WIZARD_STP_TITLE", "Installing %0", "Installation de %0"),
    ("SETUP_WIZARD_STP_MESSAGE", "Copying the files...", "Copie des fichiers..."),
    ("SETUP_WIZARD_STP_SOURCE", "From:", "De :"),
    ("SETUP_WIZARD_STP_DESTINATION", "To:", "Vers :"),
    ("SETUP_STR_CANCEL_SETUP_VERIFY", "Do you really want to cancel the installation?",
     "Voulez-vous vraiment annuler l'installation ?"),
    ("SETUP_STR_PLEASE_SELECT_DIRECTORY", "Please choose a folder.", "Veuillez choisir un dossier."),
    ("SETUP_STR_INCORRECT_TARGET_DIRECTORY", "This folder does not hold the game.", "Ce dossier ne contient pas le jeu."),
    ("SETUP_STR_NOT_ENOUGH_SPACE", "There is not enough free space on the drive.",
     "Il n'y a pas assez d'espace libre sur le disque."),
    ("SETUP_STR_FOLDER_NETWORK", "%1 is a network path: install on a drive of this computer (C:\\\\Games\\\\...).",
     "%1 est un chemin réseau : installez sur un disque de cet ordinateur (C:\\\\Jeux\\\\...)."),
    ("SETUP_STR_FOLDER_DEVICE_PATH", "%1 begins with \\\\\\\\?\\\\ or \\\\\\\\.\\\\: type the folder from its drive (C:\\\\Games\\\\...).",
     "%1 commence par \\\\\\\\?\\\\ ou \\\\\\\\.\\\\ : tapez le dossier à partir de son disque (C:\\\\Jeux\\\\...)."),
    ("SETUP_STR_FOLDER_NOT_ABSOLUTE", "%1 is not a full path: begin it with its drive (C:\\\\Games\\\\...).",
     "%1 n'est pas un chemin complet : commencez-le par son disque (C:\\\\Jeux\\\\...)."),
    ("SETUP_STR_FOLDER_BAD_CHAR", "A folder name cannot hold the character %1.",
     "Un nom de dossier ne peut pas contenir le caractère %1."),
    ("SETUP_STR_FOLDER_DOTS", "The folder name \"%1\" stands for another folder: type the path without \".\" or \"..\" (C:\\\\Games\\\\...).",
     "Le nom de dossier « %1 » désigne un autre dossier : tapez le chemin sans « . » ni « .. » (C:\\\\Jeux\\\\...)."),
    ("SETUP_STR_FOLDER_TRAILING", "The folder name \"%1\" ends with a space or a dot, which Windows does not keep.",
     "Le nom de dossier « %1 » se termine par un espace ou un point, que Windows ne garde pas."),
    ("SETUP_STR_FOLDER_RESERVED", "%1 is a name Windows keeps for a device: choose another folder name.",
     "%1 est un nom que Windows réserve à un périphérique : choisissez un autre nom de dossier."),
    ("SETUP_STR_FOLDER_TOO_LONG", "The folder's path is too long for the game's files: at most %1 characters.",
     "Le chemin du dossier est trop long pour les fichiers du jeu : %1 caractères au plus."),
    ("SETUP_STR_FOLDER_NO_DRIVE", "The drive %1 does not exist.",
     "Le disque %1 n'existe pas."),
    ("SETUP_STR_FOLDER_SPACE_UNKNOWN", "The free space of the drive %1 cannot be read.",
     "L'espace libre du disque %1 ne peut pas être lu."),
    ("SETUP_STR_PATH_TOO_LONG", "The path is too long (more than %2 characters): %1",
     "Le chemin est trop long (plus de %2 caractères) : %1"),
    ("SETUP_EXE_ERROR", "The game %s is not installed.",
     "Le jeu %s n'est pas installé."),
    ("SETUP_VERSION_REQUIRED_TITLE", "Version %s required", "Version %s nécessaire"),
    ("SETUP_VERSION_REQUIRED_BODY", "Install version %s of the game first.",
     "Installez d'abord la version %s du jeu."),
    ("SETUP_EXE_NO_VERSION", "The version of %s cannot be read.",
     "La version de %s ne peut pas être lue."),
    ("SETUP_STR_DIRECTX_NOT_FOUND", "not found", "introuvable"),
    ("SETUP_STR_RESUME_DIRECOTRY", "Install folder:", "Dossier d'installation :"),
    ("SETUP_STR_RESUME_DIRECTX", "DirectX:", "DirectX :"),
    ("SETUP_STR_RESUME_DIRECTX_VER", "DirectX 9.0c", "DirectX 9.0c"),
]


class Item:
    """One file of the layout."""

    def __init__(self, place, volume, kind, path):
        self.place, self.volume, self.kind, self.path = place, volume, kind, path
        suffix = {"gz": ".gz", "xz": ".xz"}.get(kind, "")
        self.source = path + suffix  # the source name the script, the list and the banks use

    def list_volume(self):
        return {"volume": self.volume, "plain": 255, "beside": 255, "resource": 0, "data": 255}[self.place]


def fail(message):
    sys.stderr.write("makepackage: %s\n" % message)
    sys.exit(1)


class Layout:
    """What a layout file says: the items, the folder items, the settings and script lines."""

    def __init__(self):
        self.items, self.folders, self.settings, self.script = [], [], [], []


def read_layout(path):
    layout = Layout()
    items, folders = layout.items, layout.folders
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "folder" and len(words) == 2:
                folders.append(words[1])
                continue
            if words[0] == "setting" and len(words) >= 3:
                layout.settings.append((words[1], line.strip().split(None, 2)[2]))
                continue
            if words[0] == "script" and len(words) >= 2:
                layout.script.append(line.strip().split(None, 1)[1])
                continue
            volume = 0
            if words[0] == "volume" and len(words) == 4 and words[1].isdigit() and 1 <= int(words[1]) <= 127:
                volume = int(words[1])
                words = ["volume"] + words[2:]
            if len(words) != 3 or words[0] not in ("volume", "plain", "beside", "resource", "data") or \
                    words[1] not in ("stored", "packed", "gz", "xz") or \
                    (words[1] == "packed" and words[0] != "volume") or " " in words[2]:
                fail("%s, line %d: cannot read %r" % (path, number, line.strip()))
            items.append(Item(words[0], volume, words[1], words[2]))
    return layout


def unix(files, name):
    return os.path.join(files, *name.split("\\"))


def payload(item, files):
    """The bytes of the item as its source holds them (packed for "gz" and "xz")."""
    with open(unix(files, item.path), "rb") as f:
        data = f.read()
    if item.kind == "gz":
        return gzip.compress(data, mtime=0)
    if item.kind == "xz":
        return lzma.compress(data, format=lzma.FORMAT_XZ)
    return data


def run(*command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        fail("%s failed:\n%s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return result.stdout


def write_script(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("utf-8") + b"\r\n")


def build(args):
    files = args.files
    layout = read_layout(args.layout or os.path.join(files, "package.layout"))
    items, folders = layout.items, layout.folders
    if os.path.exists(args.out) and os.listdir(args.out):
        fail("%s is not empty" % args.out)
    os.makedirs(args.out, exist_ok=True)
    setuppack = os.path.join(args.tools, "setuppack")
    signscript = os.path.join(args.tools, "signscript")
    work = tempfile.mkdtemp(prefix="makepackage.")
    try:
        def staged(name, data):
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            return path

        # The CRC list: the CRC-32 of every installed file under its source name.
        crc_args = []
        for item in items:
            crc_args += [item.source, unix(files, item.path)]
        crc_lines = run(setuppack, "crc", *crc_args).decode().splitlines()
        for wrong in args.wrong_crc:
            matching = [i for i, line in enumerate(crc_lines) if line.split(" ")[0] == wrong]
            if not matching:
                fail("--wrong-crc %s: no such source" % wrong)
            name, value = crc_lines[matching[0]].split(" ")
            crc_lines[matching[0]] = "%s %08X" % (name, (int(value, 16) + 1) & 0xFFFFFFFF)
        crc_file = staged("setup.crc", ("\n".join(crc_lines) + "\n").encode())

        # Banks: the volumes and the installer's data bank.
        volumes = sorted({item.volume for item in items if item.place == "volume"})
        if volumes != list(range(1, len(volumes) + 1)):
            fail("the volumes must be numbered 1 to %d without gaps" % len(volumes))
        volume_files = []
        for volume in volumes:
            entries = []
            for item in items:
                if item.place == "volume" and item.volume == volume:
                    mode = "packed" if item.kind == "packed" else "stored"
                    entries += [mode, item.source, staged("payload/%s" % item.source.replace("\\", "/"), payload(item, files))]
            volume_files.append(staged("volume%02d.bnk" % volume, b""))
            run(setuppack, "bank", volume_files[-1], *entries)
        data_entries = ["stored", "setup.crc", crc_file]
        for item in items:
            if item.place == "data":
                data_entries += ["stored", item.source, staged("data/%s" % item.source.replace("\\", "/"), payload(item, files))]
        data_bank = staged("thirdParty.bnk", b"")
        run(setuppack, "bank", data_bank, *data_entries)

        # The file list names every source with its volume.
        list_args = []
        for item in items:
            list_args += [item.source, str(item.list_volume()), "0"]
        file_list = staged("fileList.bin", b"")
        run(setuppack, "filelist", file_list, *list_args)

        # The data module: its resources, then the appended volumes.
        rc_lines = ["SETUP_FILE_LIST RCDATA \"%s\"" % file_list, "SETUP_3RD_PARTY_AND_DATA RCDATA \"%s\"" % data_bank]
        for item in items:
            if item.place == "resource":
                if "\\" in item.source:
                    fail("resource %s: resource names hold no folders" % item.source)
                rc_lines.append("%s RCDATA \"%s\"" % (item.source.upper(), staged("resource/" + item.source, payload(item, files))))
        texts = io.StringIO(newline="")
        writer = csv.writer(texts, quoting=csv.QUOTE_MINIMAL, lineterminator="\n")
        writer.writerow(["LANGUAGE", "English", "French"])
        writer.writerows(TEXTS)
        if args.texts_in_module:
            rc_lines.append("SETUP.CSV RCDATA \"%s\"" % staged("resource/setup.csv", texts.getvalue().encode()))
        rc = staged("data.rc", ("\n".join(rc_lines) + "\n").encode())
        prefix = args.target + "-w64-mingw32-"
        run(prefix + "windres", rc, "-O", "coff", "-o", os.path.join(work, "data.res.o"))
        module = os.path.join(args.out, "Data.dll")
        # A module of resources only: no code, no entry point.
        run(prefix + "gcc", "-shared", "-nostdlib", "-Wl,-e,0", "-o", module, os.path.join(work, "data.res.o"))
        appended = min(args.appended, len(volume_files))
        if appended:
            run(setuppack, "append", module, *volume_files[:appended])
        for number, path in enumerate(volume_files[appended:], appended + 1):
            shutil.copyfile(path, os.path.join(args.out, "Data%02d.bin" % number))

        # Plain items beside the setup program.
        for item in items:
            if item.place in ("plain", "beside"):
                target = unix(args.out, item.source)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(payload(item, files))

        # The script: settings, the uninstall log, one F line per item outside the folders.
        total = sum(os.path.getsize(unix(files, item.path)) for item in items if item.place != "beside")
        install = args.install_folder.split(":", 1)
        # With --wizard the DirectX page shows (its box cleared, nothing is installed).
        defaults = {"forceinstall": "silent", "directx": "dialog" if args.wizard else "no", "openAL": "no"}
        replaced = {name for name, _ in layout.settings if name in defaults}
        lines = [
            # Declared before the A line, the log is a system log: it also records the
            # application keys, registry values, firewall exceptions and Game Explorer entry.
            "U:Delete:\\UnInstall.exe:%s:%s" % (args.product, args.product),
            "A:" + args.product,
        ]
        lines += ["Q:%s:%s" % (name, value) for name, value in defaults.items() if name not in replaced]
        lines += ["Q:%s:%s" % setting for setting in layout.settings]
        lines += [
            "R:" + args.app_key,
            # "N" takes the path as it is; its drive colon splits it into two fields.
            "I:N:" + ":".join(install),
        ]
        in_folder = lambda item: any(item.source.lower().startswith(folder.lower() + "\\") for folder in folders)
        for item in items:
            if not in_folder(item) and item.place != "beside":
                lines.append("F:%s:%s" % (item.source, item.path))
        for folder in folders:
            lines.append("D:%s:%s" % (folder, folder))
        lines += layout.script
        lines.append("L:%d" % total)
        if args.wizard:
            lines += wizard_extras(args.out, args.product)
        script = os.path.join(args.out, "setup.dat")
        write_script(script, lines)
        run(signscript, args.key, script)

        if not args.texts_in_module:
            with open(os.path.join(args.out, "setup.csv"), "w", encoding="utf-8", newline="") as f:
                f.write(texts.getvalue())
    finally:
        shutil.rmtree(work, ignore_errors=True)


def bitmap(path, width, height, colour):
    """A 24-bit BMP file: a vertical gradient from `colour` (r, g, b) to black."""
    row = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):  # bottom row first
        shade = 0.25 + 0.75 * y / max(1, height - 1)
        b, g, r = (int(c * shade) for c in reversed(colour))
        pixels += bytes((b, g, r)) * width + bytes(row - width * 3)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def wizard_extras(out, product):
    """The wizard's information and licence pages, its pictures and a slide show of two pictures,
    as files beside the setup program; returns the script lines that ask for them."""
    data = os.path.join(out, "data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "info"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("%s\n\nThank you for choosing %s. This page tells what is new in this version.\n" % (product, product))
    with open(os.path.join(data, "license"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("LICENCE AGREEMENT\n\nYou may install %s on your computers and play it as often as you like.\n"
                "It costs US$0, and the folder names you choose stay as you type them.\n" % product)
    bitmap(os.path.join(data, "setupWelcome.bmp"), 459, 158, (40, 90, 200))
    bitmap(os.path.join(out, "setup.bmp"), 456, 166, (30, 150, 80))
    bitmap(os.path.join(out, "slide1.bmp"), 450, 81, (200, 120, 30))
    bitmap(os.path.join(out, "slide2.bmp"), 450, 81, (140, 40, 160))
    return ["Q:info:yes", "Q:license:yes", "P:slide1.bmp:1", "P:slide2.bmp:1"]


def sample(folder, stand_ins=None):
    """A small game: an executable, levels, packs larger than one copy block, texts; with the
    stand-ins folder, its registration with Windows too."""
    rng = random.Random(1)
    files = {
        "Game.exe": rng.randbytes(40000),
        "readme.txt": b"Sample Game\r\n\r\nStart Game.exe to play.\r\n",
        "manual.txt": b"".join(b"Page %d: how to play the sample game.\r\n" % i for i in range(2000)),
        "changes.txt": b"1.0: the first version.\r\n" * 50,
        "license.txt": b"You may play this sample game as often as you like.\r\n",
        "extras\\bonus.txt": b"A bonus level, unpacked from the installer's data bank.\r\n",
        "data\\levels\\level1.txt": b"#####\r\n#...#\r\n#####\r\n" * 300,
        "data\\levels\\level2.txt": b"##########\r\n#..@.....#\r\n##########\r\n" * 300,
        "data\\textures.pak": rng.randbytes(600000),
        "data\\sounds.pak": rng.randbytes(300000),
    }
    for name, data in files.items():
        path = unix(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "package.layout"), "w", encoding="utf-8") as f:
        f.write("""# The sample game's package: two volumes appended to the data module, a third beside it.
volume 1 stored Game.exe
volume 1 packed data\\levels\\level1.txt
volume 1 packed data\\levels\\level2.txt
volume 2 xz     data\\textures.pak
volume 3 gz     data\\sounds.pak
plain    stored readme.txt
plain    gz     manual.txt
plain    xz     changes.txt
resource stored license.txt
data     stored extras\\bonus.txt
folder   data
""")
        if stand_ins:
            f.write(INTEGRATION_LAYOUT)
    if stand_ins:
        for target, stand_in in INTEGRATION_FILES:
            path = unix(folder, target)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(os.path.join(stand_ins, stand_in), path)
        with open(os.path.join(folder, "sample.gdf"), "wb") as f:
            f.write(b"<GameDefinitionFile><GameDefinition gameID=\"Sample Game\"/></GameDefinitionFile>\r\n")


# The sample's registration with Windows (with --stand-ins): files taken from the stand-ins
# folder (target name, stand-in), then the layout lines that use them.
INTEGRATION_FILES = [
    ("tools\\configure.exe", "recorder.exe"),
    ("GameuxInstallHelper.dll", "GameuxInstallHelper.dll"),
    ("DirectX\\DXSETUP.exe", "recorder.exe"),
    ("DirectX\\dsetup.dll", "dsetup.dll"),
    ("OpenALwEAX.exe", "recorder.exe"),
    ("firstrun.exe", "recorder.exe"),
    ("repair.exe", "recorder.exe"),
]
INTEGRATION_LAYOUT = r"""
# Registration with Windows: the Game Explorer library and the game definition are installed;
# the redistributables and the run-after programs lie beside the setup program.
plain    stored tools\configure.exe
plain    stored GameuxInstallHelper.dll
plain    stored sample.gdf
beside   stored DirectX\DXSETUP.exe
beside   stored DirectX\dsetup.dll
beside   stored OpenALwEAX.exe
beside   stored firstrun.exe
beside   stored repair.exe
setting  directx silent
setting  openAL silent
setting  showresultok no
setting  firewall Sample Game:Game.exe
setting  gameexplorer sample.gdf
setting  geplaytask Play:Game.exe:-window
setting  gesupporttask Manual:manual.txt
setting  filetype .sgsave:SampleGame.Save:Game.exe:0
setting  filetypeex .sglevel:SampleGame.Level:Game.exe:1:SampleGame:2
setting  registry InstallPath:string:hklm:Software\Kestrava Interactive\Sample Game\Settings:%(INSTALL_PATH)
setting  registry SampleGameTray:string:hklm:Software\Microsoft\Windows\CurrentVersion\Run:"%(INSTALL_PATH)\Game.exe" -tray
setting  registry Volume:string:hkcu:Software\Kestrava Interactive\Sample Game:80
setting  registry :string:hkcr:SampleGame.Save\Sample:Sample Game save
setting  runapp firstrun.exe:--welcome:
setting  runapp repair.exe:--repair:!Game.exe
script   G:Kestrava Interactive\Sample Game
script   S:Sample Game:Game.exe
script   SAIL:Sample Game Windowed:-window:Game.exe:Game.exe:1
script   SC:manual.txt:Manual:manual.txt
script   SD:Sample Game:Game.exe
script   E:+:A:createdesktop|Put a shortcut on the desktop
script   W:+:D:tools\configure.exe|Configure the game
"""


def main():
    parser = argparse.ArgumentParser(description="Makes a signed game package for the setup program.")
    commands = parser.add_subparsers(dest="command", required=True)
    s = commands.add_parser("sample", help="write the sample game's files and layout")
    s.add_argument("folder")
    s.add_argument("--stand-ins", help="folder of the outside components' stand-ins (adds the registration)")
    b = commands.add_parser("build", help="make a package")
    b.add_argument("--files", required=True, help="folder of the game's files")
    b.add_argument("--layout", help="layout file (default: FILES/package.layout)")
    b.add_argument("--out", required=True, help="package folder to make")
    b.add_argument("--tools", required=True, help="folder of the native setuppack and signscript")
    b.add_argument("--key", required=True, help="private script key (PEM)")
    b.add_argument("--target", default="x86_64", choices=["i686", "x86_64"], help="processor of the data module")
    b.add_argument("--product", default="Sample Game")
    b.add_argument("--install-folder", default="C:\\Games\\Sample Game", help="install folder (Windows path)")
    b.add_argument("--app-key", default="Software\\Kestrava Interactive\\Sample Game",
                   help="application key under HKEY_LOCAL_MACHINE")
    b.add_argument("--appended", type=int, default=2,
                   help="volumes appended to the data module (0: no size table, every volume in a file)")
    b.add_argument("--wizard", action="store_true",
                   help="show every wizard page: information, licence, DirectX, pictures and a slide show")
    b.add_argument("--texts-in-module", action="store_true",
                   help="the texts only as the data module's resource \"SETUP.CSV\", no setup.csv beside it")
    b.add_argument("--wrong-crc", action="append", default=[], metavar="SOURCE",
                   help="give SOURCE a wrong CRC in setup.crc (for tests)")
    args = parser.parse_args()
    if args.command == "sample":
        sample(args.folder, args.stand_ins)
    else:
        build(args)


if __name__ == "__main__":
    main()
