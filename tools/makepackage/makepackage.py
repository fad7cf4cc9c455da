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
        setup.exe                     a copy of the setup program (--setup) carrying the
                                      package: the resources below, the script and its
                                      signature ("SETUP.DAT", "SETUP.DAT.VXSIGN") and the
                                      texts ("SETUP.CSV") written in by setupres
                                      (--resource-tool, under Wine outside Windows), then
                                      every volume appended with their "BANK" size table;
                                      started with no argument (a double-click)
        plain files                   the "plain" items (".gz"/".xz" ones packed)
        UnInstall.exe, UnInstall.csv  the uninstall program and its texts (--uninstaller,
                                      --uninstaller-texts), installed as plain items
      with --data-module (or past what one setup.exe carries), instead of setup.exe:
        setup.dat, setup.dat.vxsign   the installation script, signed with the key (PEM)
        setup.csv                     the setup program's texts in English and French (with
                                      --texts-in-module the data module's "SETUP.CSV" instead)
        Data.dll                      the data module: "SETUP_FILE_LIST", the bank
                                      "SETUP_3RD_PARTY_AND_DATA" (setup.crc and the "data"
                                      items), the "resource" items, and the first volumes
                                      appended with their "BANK" size table
        DataNN.bin                    the other volumes, beside the data module
      DIR holds the native tools setuppack and signscript; the data module is linked with the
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

    def __init__(self, place, volume, kind, path, origin=None):
        self.place, self.volume, self.kind, self.path = place, volume, kind, path
        suffix = {"gz": ".gz", "xz": ".xz"}.get(kind, "")
        self.source = path + suffix  # the source name the script, the list and the banks use
        self.origin = origin  # the file it is taken from when not FOLDER's (the uninstall program)

    def file(self, files):
        """The item's file on this machine."""
        return self.origin or unix(files, self.path)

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
    with open(item.file(files), "rb") as f:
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


# What a setup program's file tells: the processor in its PE header, and the script key built
# into it (Setup/Setup/Script/scriptPublicKey.hpp): a CryptoAPI PUBLICKEYBLOB of a 1024-bit RSA
# key, 148 bytes that begin with this header (type, version, reserved, CALG_RSA_KEYX, "RSA1",
# bit length).
# The processor of the shipped setup program (the win32 preset), which loads only 32-bit modules.
DEFAULT_TARGET = "i686"
PE_MACHINES = {0x014C: "i686", 0x8664: "x86_64"}
KEY_BLOB_HEADER = b"\x06\x02\x00\x00\x00\xa4\x00\x00RSA1\x00\x04\x00\x00"
KEY_BLOB_SIZE = 148
# The log line of a setup program built with the development key (ScriptKeyOrigin).
DEVELOPMENT_KEY_TEXT = b"Script key: the development key of one build"


def pe_sections(data, path):
    """The processor of a PE file and its sections: (machine, [(name, offset, size)])."""
    if data[:2] != b"MZ" or len(data) < 64:
        fail("%s is no Windows program (no MZ header)" % path)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("%s is no Windows program (no PE header)" % path)
    machine, count = struct.unpack_from("<HH", data, pe + 4)
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    sections = []
    for i in range(count):
        name, _, _, size, offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
        sections.append((name.rstrip(b"\0").decode(errors="replace"), offset, size))
    return machine, sections


def setup_program_facts(path):
    """What the setup program at `path` was built for: (target, key blob, development key)."""
    with open(path, "rb") as f:
        data = f.read()
    machine, sections = pe_sections(data, path)
    if machine not in PE_MACHINES:
        fail("%s is a program for the processor 0x%04X, which has no data module here" % (path, machine))
    # The key lies among the program's constants, never in its resources (a script's signature
    # record there holds a key blob too).
    blobs = set()
    for name, offset, size in sections:
        if name == ".rsrc":
            continue
        section = data[offset:offset + size]
        at = section.find(KEY_BLOB_HEADER)
        while at >= 0:
            blobs.add(section[at:at + KEY_BLOB_SIZE])
            at = section.find(KEY_BLOB_HEADER, at + 1)
    if len(blobs) != 1:
        fail("%s: %s script key found in the program" % (path, "no" if not blobs else "more than one"))
    return PE_MACHINES[machine], blobs.pop(), DEVELOPMENT_KEY_TEXT in data


def check_setup_program(args):
    """With --setup: the data module's processor follows the setup program (a --target of
    another is refused), and a program built with the development key is named. Returns the
    program's key blob, or None without --setup."""
    if not args.setup:
        args.target = args.target or DEFAULT_TARGET
        return None
    target, blob, development = setup_program_facts(args.setup)
    if args.target and args.target != target:
        fail("--target %s: %s is a %s program, which loads no %s data module" % (args.target, args.setup, target, args.target))
    args.target = target
    if development:
        sys.stderr.write("makepackage: warning: %s checks scripts with the development key of the build that made it:"
                         " no package of it installs with another setup program; build setup.exe with"
                         " SETUP_SCRIPT_PUBLIC_KEY for a release\n" % args.setup)
    return blob


def check_script_key(signature, blob, args):
    """Refuses a script whose signature record names another key than the setup program's."""
    with open(signature, "rb") as f:
        record = f.read()
    at = record.find(KEY_BLOB_HEADER)
    if at < 0 or record[at:at + KEY_BLOB_SIZE] != blob:
        os.remove(signature)
        fail("%s is not the key %s checks scripts with: it would refuse this package's script"
             " (make the key pair and build setup.exe with its public key: README, Making a package of one's own)"
             % (args.key, args.setup))


def build(args):
    files = args.files
    layout = read_layout(args.layout or os.path.join(files, "package.layout"))
    add_uninstaller(layout, args)
    items, folders = layout.items, layout.folders
    single = single_file(args, items)
    setup_key = check_setup_program(args)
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
            crc_args += [item.source, item.file(files)]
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

        # The module's resources (name, file): the file list, the data bank, the "resource" items.
        resources = [("SETUP_FILE_LIST", file_list), ("SETUP_3RD_PARTY_AND_DATA", data_bank)]
        for item in items:
            if item.place == "resource":
                if "\\" in item.source:
                    fail("resource %s: resource names hold no folders" % item.source)
                resources.append((item.source.upper(), staged("resource/" + item.source, payload(item, files))))
        texts = io.StringIO(newline="")
        writer = csv.writer(texts, quoting=csv.QUOTE_MINIMAL, lineterminator="\n")
        writer.writerow(["LANGUAGE", "English", "French"])
        writer.writerows(TEXTS)
        if args.texts_in_module or single:
            resources.append(("SETUP.CSV", staged("resource/setup.csv", texts.getvalue().encode())))

        # Plain items beside the setup program.
        for item in items:
            if item.place in ("plain", "beside"):
                target = unix(args.out, item.source)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(payload(item, files))

        # The script: settings, the uninstall log, one F line per item outside the folders.
        total = sum(os.path.getsize(item.file(files)) for item in items if item.place != "beside")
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
        # The single-file setup program carries the script; the data module's lies beside it.
        script = os.path.join(work if single else args.out, "setup.dat")
        write_script(script, lines)
        run(signscript, args.key, script)
        if setup_key:
            check_script_key(script + ".vxsign", setup_key, args)

        if single:
            resources += [("SETUP.DAT", script), ("SETUP.DAT.VXSIGN", script + ".vxsign")]
            make_single_file(args, setuppack, resources, volume_files)
        else:
            make_data_module(args, work, setuppack, resources, volume_files)
            if not args.texts_in_module:
                with open(os.path.join(args.out, "setup.csv"), "w", encoding="utf-8", newline="") as f:
                    f.write(texts.getvalue())
    finally:
        shutil.rmtree(work, ignore_errors=True)


# This checkout: its build of the shipped (32-bit) programs, and the uninstall program's texts.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHIPPED_BUILD = os.path.join(ROOT, "build", "win32")
SHIPPED_SETUP = os.path.join(SHIPPED_BUILD, "Setup", "Setup", "setup.exe")
UNINSTALL_PROGRAM, UNINSTALL_TEXTS = "UnInstall.exe", "UnInstall.csv"
# The most bytes that a single-file setup.exe carries (volumes, resources, data bank): the volume
# table's sizes and offsets are 32-bit numbers. A larger package gets the data module.
SINGLE_FILE_BYTES = 0x7FFFFFFF


def add_uninstaller(layout, args):
    """The uninstall program that the script's Add/Remove Programs entry names, and its texts, as
    plain items installed into the install folder, unless the layout places them itself or
    --no-uninstaller leaves them out."""
    placed = {item.source.lower() for item in layout.items}
    if args.no_uninstaller:
        if UNINSTALL_PROGRAM.lower() not in placed:
            sys.stderr.write("makepackage: no %s in the package: setup makes no Add/Remove Programs entry "
                             "and ends with exit code 4\n" % UNINSTALL_PROGRAM)
        return
    for name, origin in ((UNINSTALL_PROGRAM, args.uninstaller), (UNINSTALL_TEXTS, args.uninstaller_texts)):
        if name.lower() in placed:
            continue
        if not os.path.isfile(origin):
            fail("%s: no such file (build the programs, give --uninstaller and --uninstaller-texts, or "
                 "--no-uninstaller)" % origin)
        layout.items.append(Item("plain", 0, "stored", name, origin))


def single_file(args, items):
    """Whether the package is a single-file setup.exe: by default when what it carries fits one."""
    if args.data_module:
        return False
    carried = sum(os.path.getsize(item.file(args.files)) for item in items if item.place in ("volume", "resource", "data"))
    if carried > SINGLE_FILE_BYTES:
        sys.stderr.write("makepackage: %d bytes do not fit one setup.exe: making the data module\n" % carried)
        return False
    args.setup = args.setup or SHIPPED_SETUP
    for path, what in ((args.setup, "--setup"), (args.resource_tool, "--resource-tool")):
        if not os.path.isfile(path):
            fail("%s: no such file (build the programs, give %s, or --data-module)" % (path, what))
    return True


def make_data_module(args, work, setuppack, resources, volume_files):
    """Data.dll: a module of the resources only (no code, no entry point), linked with the mingw-w64
    tools of --target, then the first volumes appended with their size table; the others beside it
    as DataNN.bin."""
    rc_lines = ["%s RCDATA \"%s\"" % resource for resource in resources]
    rc = os.path.join(work, "data.rc")
    with open(rc, "w", encoding="utf-8") as f:
        f.write("\n".join(rc_lines) + "\n")
    prefix = args.target + "-w64-mingw32-"
    run(prefix + "windres", rc, "-O", "coff", "-o", os.path.join(work, "data.res.o"))
    module = os.path.join(args.out, "Data.dll")
    run(prefix + "gcc", "-shared", "-nostdlib", "-Wl,-e,0", "-o", module, os.path.join(work, "data.res.o"))
    append_volumes(setuppack, module, volume_files, 2 if args.appended is None else args.appended)


def make_single_file(args, setuppack, resources, volume_files):
    """setup.exe: a copy of the setup program with the resources written in by setupres (the
    system's own resource update), then the volumes appended after its image with their size
    table (every one unless --appended says fewer; the others beside it as setupNN.bin)."""
    program = os.path.join(args.out, "setup.exe")
    shutil.copyfile(args.setup, program)
    command = [windows_path(program)]
    for name, path in resources:
        command += [name, windows_path(path)]
    run_windows(args.resource_tool, *command)
    append_volumes(setuppack, program, volume_files, len(volume_files) if args.appended is None else args.appended)


def append_volumes(setuppack, module, volume_files, appended):
    """The first `appended` volumes after the module with their size table; the other ones beside
    it, named after it with their two-digit number and ".bin", where setup looks for them."""
    appended = min(appended, len(volume_files))
    if appended:
        run(setuppack, "append", module, *volume_files[:appended])
    stem = os.path.splitext(module)[0]
    for number, path in enumerate(volume_files[appended:], appended + 1):
        shutil.copyfile(path, "%s%02d.bin" % (stem, number))


def windows_path(path):
    """`path` as a Windows program is given it: as it is on Windows, else on Wine's drive Z:."""
    path = os.path.abspath(path)
    return path if os.name == "nt" else "Z:" + path.replace("/", "\\")


def run_windows(program, *arguments):
    """Runs a Windows program: itself on Windows, elsewhere under Wine (WINELOADER, else "wine")."""
    if os.name == "nt":
        return run(program, *arguments)
    return run(os.environ.get("WINELOADER") or "wine", program, *arguments)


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


# What `build --help` prints after the options: the layout a publisher writes.
BUILD_HELP = r"""The layout (--layout, default FILES/package.layout), one line each; blank lines and lines
starting with "#" are skipped:

  volume N KIND SOURCE  the file in bank volume N (1 to 127; the first --appended volumes are
                        appended to Data.dll, the others are DataNN.bin beside it)
  plain KIND SOURCE     the file beside setup.exe, copied from there
  resource KIND SOURCE  a resource of Data.dll named like the file (no folders)
  data KIND SOURCE      an entry of the installer's data bank, unpacked into the temporary
                        installer folder and installed from there
  beside KIND SOURCE    a file beside setup.exe that is not installed (DirectX's and OpenAL's
                        installers, the programs of "runapp" settings)
  folder NAME           the files below NAME installed by one folder line (D) of the script
  setting NAME VALUE    the script line "Q:NAME:VALUE" (below)
  script LINE           LINE as it stands, after the items: G:GROUP (the Start-menu folder),
                        S:NAME:TARGET (a shortcut in it), SD:NAME:TARGET (on the desktop),
                        E/O/W lines (finish actions)

  KIND: stored; packed (LZSS, volumes only); gz or xz (installed from SOURCE.gz or SOURCE.xz).
  SOURCE: the file below FILES, "\" between folders. Every file but "beside" ones is
  installed under its own name below the install folder (--install-folder).

Settings (firewall, registry, filetype, filetypeex, geplaytask, gesupporttask and runapp may
repeat; of the others, the last line counts):
  forceinstall no|yes|silent  over an installed game (its --app-key exists): ask, install
                        again, or install without a window (default silent); a first
                        installation always shows the wizard
  directx dialog|silent|no    the DirectX page, DirectX\DXSETUP.exe run silently, or none
                        (default no)
  openAL no|silent      OpenALwEAX.exe run silently (default no)
  showresultok yes|no   the last box that says the game is installed
  welcome, license, info, allusers, harddest yes|no
                        the wizard's pages: welcome, licence (the "license" text), information
                        (the "info" text), the all-users box, no folder page
  firewall NAME:PROGRAM a firewall exception for the installed PROGRAM
  registry NAME:TYPE:ROOT:KEY:VALUE  a registry value (ROOT hklm, hkcu or hkcr)
  filetype EXT:ID:PROGRAM:ICON  a file type opened by the installed PROGRAM
  filetypeex EXT:ID:PROGRAM:ICON:APPID:VERSION[:CONDITION]  the same, versioned
  gameexplorer GDF, geplaytask NAME:PROGRAM:ARGS, gesupporttask NAME:PATH:ARGS
                        the Game Explorer entry (GDF installed), its play and support tasks
  runapp PROGRAM:ARGS:CONDITION  a program installed and run after the copy
  version MAJOR.MINOR:TEXT  the installation needs that version of the game installed (the
                        program it reads is named in the code: README, What the programs assume)
  langprefix short      language suffixes of two letters

Example (README, "Making a package of one's own"): tools/makepackage/example.
"""


def main():
    parser = argparse.ArgumentParser(description="Makes a signed game package for the setup program.")
    commands = parser.add_subparsers(dest="command", required=True)
    s = commands.add_parser("sample", help="write the sample game's files and layout")
    s.add_argument("folder")
    s.add_argument("--stand-ins", help="folder of the outside components' stand-ins (adds the registration)")
    b = commands.add_parser("build", help="make a package", epilog=BUILD_HELP,
                            formatter_class=argparse.RawDescriptionHelpFormatter)
    b.add_argument("--files", required=True, help="folder of the game's files")
    b.add_argument("--layout", help="layout file (default: FILES/package.layout)")
    b.add_argument("--out", required=True, help="package folder to make")
    b.add_argument("--tools", required=True, help="folder of the native setuppack and signscript")
    b.add_argument("--key", required=True, help="private script key (PEM)")
    b.add_argument("--setup", help="the setup program the package is for: the data module's processor follows"
                   " its own, the script's key must be the one built into it, and the single-file setup.exe is a"
                   " copy of it (default for a single-file setup.exe: this checkout's build/win32)")
    b.add_argument("--target", choices=["i686", "x86_64"],
                   help="processor of the data module (default: the --setup program's, else %s:"
                   " the shipped 32-bit setup program's)" % DEFAULT_TARGET)
    b.add_argument("--product", default="Sample Game")
    b.add_argument("--install-folder", default="C:\\Games\\Sample Game", help="install folder (Windows path)")
    b.add_argument("--app-key", default="Software\\Kestrava Interactive\\Sample Game",
                   help="application key under HKEY_LOCAL_MACHINE")
    b.add_argument("--appended", type=int,
                   help="volumes appended to setup.exe or the data module (0: no size table, every volume "
                        "in a file; default: every one to setup.exe, 2 to the data module)")
    b.add_argument("--data-module", action="store_true",
                   help="make the data module Data.dll, the script and the texts beside the setup program "
                        "(started as setup.exe Data.dll) instead of a single-file setup.exe")
    b.add_argument("--resource-tool", default=os.path.join(SHIPPED_BUILD, "tools", "setupres.exe"),
                   help="setupres.exe, which writes the resources into setup.exe (run under Wine "
                        "outside Windows; default: this checkout's build/win32)")
    b.add_argument("--uninstaller", default=os.path.join(SHIPPED_BUILD, "Setup", "UnInstall", UNINSTALL_PROGRAM),
                   help="the uninstall program installed as UnInstall.exe (default: this checkout's build/win32)")
    b.add_argument("--uninstaller-texts", default=os.path.join(ROOT, "Setup", "UnInstall", UNINSTALL_TEXTS),
                   help="its texts, installed as UnInstall.csv (default: the checkout's own)")
    b.add_argument("--no-uninstaller", action="store_true",
                   help="no uninstall program unless the layout places it (setup then makes no Add/Remove "
                        "Programs entry)")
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
