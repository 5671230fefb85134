#!/usr/bin/env python3
"""Builds iTunes backup folders for the reader's tests.

make_backup.py <backup root> <iTunes library file> [sources]

With "sources", the backup that the migration's sources and conversions
read is written as well.
"""
import datetime
import hashlib
import os
import plistlib
import sqlite3
import struct
import sys
import zlib

UDID = "0123456789abcdef0123456789abcdef01234567"


def mbdb_string(text):
    if text is None:
        return struct.pack(">H", 0xFFFF)
    data = text if isinstance(text, bytes) else text.encode("utf-8")
    return struct.pack(">H", len(data)) + data


def mbdb_record(domain, path, linktarget=None, filelen=0, props=(), ctime=1_300_000_000):
    out = b"".join(mbdb_string(s) for s in (domain, path, linktarget, None, None))
    out += struct.pack(">H", 0o100644)
    out += struct.pack(">iiii", 0, 0, 501, 501)
    out += struct.pack(">iii", ctime, ctime, ctime)
    out += struct.pack(">Q", filelen)
    out += struct.pack(">BB", 4, len(props))
    for name, value in props:
        out += mbdb_string(name) + mbdb_string(value)
    return out


def file_id(domain, path):
    return hashlib.sha1(f"{domain}-{path}".encode()).hexdigest()


def make_db(folder, domain, path, statements):
    db = sqlite3.connect(os.path.join(folder, file_id(domain, path)))
    db.executescript(statements)
    db.commit()
    db.close()


def write_backup(root, name, info, manifest=None, records=(), databases=(), mbdb=True, binary_info=False):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    if info is not None:
        with open(os.path.join(folder, "Info.plist"), "wb") as f:
            plistlib.dump(info, f, fmt=plistlib.FMT_BINARY if binary_info else plistlib.FMT_XML)
    with open(os.path.join(folder, "Manifest.plist"), "wb") as f:
        plistlib.dump(manifest or {"IsEncrypted": False}, f)
    if mbdb:
        body = b"mbdb\x05\x00" + b"".join(mbdb_record(*r[:2], **(r[2] if len(r) > 2 else {})) for r in records)
        with open(os.path.join(folder, "Manifest.mbdb"), "wb") as f:
            f.write(body)
    else:
        open(os.path.join(folder, "Manifest.db"), "wb").close()
    for domain, path, sql in databases:
        make_db(folder, domain, path, sql)


def info_for(product, date, serial="SERIAL1", udid=UDID):
    return {"Product Type": product, "Unique Identifier": udid.upper(), "Serial Number": serial,
            "Last Backup Date": date}


def png(width, height, rgb):
    """A plain one-colour PNG."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def cpbitmap(width, height, bgra):
    """A wallpaper file: pixels as blue, green, red, alpha, then the trailer."""
    return bytes(bgra) * (width * height) + struct.pack("<II", width, height) + bytes(12)


def since_2001(*when):
    return (datetime.datetime(*when) - datetime.datetime(2001, 1, 1)).total_seconds()


SMS_NEW = """
create table handle (ROWID integer primary key, id text);
create table message (ROWID integer primary key, subject text, text text, is_from_me integer, is_read integer,
  date integer, error integer, service text, handle_id integer, cache_has_attachments integer);
create table chat_handle_join (chat_id integer, handle_id integer);
create table chat_message_join (chat_id integer, message_id integer);
insert into handle values (1, '+100'), (2, '+200');
insert into message values (1, null, 'a', 1, 1, 600000000, 0, 'SMS', 1, 0),
  (2, null, 'b', 0, 0, 600000000000000000, 0, 'iMessage', 0, 0), (3, null, 'c', 1, 1, 0, 0, 'SMS', 1, 1);
insert into chat_handle_join values (7, 1), (7, 2);
insert into chat_message_join values (7, 2);
"""
SMS_OLD = """
create table message (ROWID integer primary key, address text, subject text, text text, date integer,
  flags integer, read integer);
create table msg_pieces (ROWID integer primary key, message_id integer);
create table msg_group (ROWID integer primary key, newest_message integer);
insert into message values (1, '+1', null, 'a', 1300000000, 2, 1), (2, '+2', null, 'b', 1300000000, 3, 0),
  (3, '+3', null, 'c', 1300000000, 5, 1), (4, '+4', null, 'd', 1300000000, 3, 1);
insert into msg_pieces values (1, 4);
insert into msg_group values (9, 2);
"""
CAL_NEW = """
create table Calendar (ROWID integer primary key, supported_entity_types integer);
create table CalendarItem (ROWID integer primary key, calendar_id integer, birthday_id integer, summary text,
  description text, start_date real, start_tz text, end_date real, all_day integer, orig_item_id integer,
  has_recurrences integer, has_attendees integer, availability integer, priority integer, color text,
  creation_date real, last_modified real, location_id integer);
create table Location (ROWID integer primary key, title text);
create table Recurrence (owner_id integer, end_date real, frequency integer, interval integer);
create table Participant (owner_id integer, email text);
create table alarm (owner_id integer, disabled integer, trigger_date real, trigger_interval integer);
create table ExceptionDate (owner_id integer, date real);
insert into Calendar values (1, 4), (2, 8);
insert into CalendarItem values
  (1, 1, -1, 'Standup', null, 1000, '_float', 1600, 0, 0, 1, 1, 0, 0, '#FF0000', 0, 2000, 1),
  (2, 1, -1, 'Lunch', 'food', 5000, 'America/New_York', 6000, 0, 0, 0, 0, 1, 0, null, 0, 2000, null),
  (3, 2, -1, 'Task', null, 0, null, 0, 0, 0, 0, 0, 0, 0, null, 0, 0, null),
  (4, 1, 5, 'Birthday', null, 0, null, 0, 1, 0, 0, 0, 0, 0, null, 0, 0, null),
  (5, 1, -1, 'Moved', null, 90000, '_float', 90600, 0, 1, 0, 0, 0, 0, null, 0, 0, null),
  (6, 1, -1, 'Moved too', null, 180000, '_float', 180600, 0, 1, 0, 0, 0, 0, null, 0, 0, null);
insert into Location values (1, 'Room 1');
insert into Recurrence values (1, 864000, 1, 1);
insert into Participant values (1, 'a@example.org');
insert into alarm values (1, 0, 900, -900), (1, 1, 800, -600);
insert into ExceptionDate values (1, 86400), (1, 172800);
"""
CAL_OLD = """
create table Calendar (ROWID integer primary key);
create table Event (ROWID integer primary key, calendar_id integer, birthday_id integer, summary text,
  description text, start_date real, start_tz text, end_date real, all_day integer, orig_event_id integer,
  availability integer, color_r integer, color_g integer, color_b integer, last_modified real, location text);
create table Recurrence (event_id integer, frequency integer, interval integer, end_date real);
create table alarm (entity_id integer, trigger_date real, trigger_interval integer);
create table EventExceptionDate (event_id integer, date real);
insert into Calendar values (1);
insert into Event values (1, 1, -1, 'Old', null, 100, '_float', 200, 1, 0, 0, 0, 128, 255, null, 'Hall'),
  (2, 1, 3, 'Birthday', null, 0, null, 0, 1, 0, 0, 0, 0, 0, null, null);
insert into Recurrence values (1, 2, 3, null);
insert into EventExceptionDate values (1, 300);
"""
ADDRESS_BOOK = """
create table ABPerson (ROWID integer primary key, First text, Last text, Middle text, JobTitle text,
  Organization text, Note text, Birthday real, Suffix text, LastPhonetic text, FirstPhonetic text,
  MiddlePhonetic text);
create table ABGroup (ROWID integer primary key, name text);
create table ABGroupMembers (UID integer primary key, group_id integer, member_id integer);
create table ABMultiValue (UID integer primary key, record_id integer, property integer, label integer, value text);
create table ABMultiValueEntry (parent_id integer, key integer, value text);
create table ABMultiValueEntryKey (value text);
create table ABMultiValueLabel (value text);
insert into ABPerson values (1, 'Ann', 'Lee', null, 'Chef', 'Inn', 'note', 86400, null, null, null, null),
  (2, 'Bo', null, null, null, null, null, null, null, null, null, null), (3, null, null, null, null, null, null,
  null, null, null, null, null);
insert into ABGroup values (1, 'Family'), (2, 'Work'), (3, 'Empty');
insert into ABGroupMembers values (1, 2, 1), (2, 1, 1), (3, 2, 2);
insert into ABMultiValueEntryKey values ('username'), ('service'), ('Street'), ('City');
insert into ABMultiValueLabel values ('_$!<Mobile>!$_'), ('_$!<HomeFAX>!$_'), ('_$!<CompanyMain>!$_'),
  ('_$!<Work>!$_'), ('_$!<Home>!$_'), ('_$!<Anniversary>!$_'), ('custom');
insert into ABMultiValue values (1, 1, 3, 1, '+100'), (2, 1, 3, 2, '+101'), (3, 1, 3, 3, '+102'),
  (4, 1, 3, 7, '+103'), (5, 1, 3, 99, '+104'), (6, 1, 4, 4, 'ann@work'), (7, 1, 4, 7, 'ann@other'),
  (8, 1, 13, 7, null), (9, 1, 5, 5, null), (10, 1, 12, 6, 172800), (11, 1, 22, 7, 'http://ann.example/');
insert into ABMultiValueEntry values (8, 1, 'ann.lee'), (8, 2, 'Jabber'), (9, 3, '1 Road'), (9, 4, 'Town');
"""
IMAGES = """
create table ABFullSizeImage (record_id integer, data blob);
insert into ABFullSizeImage values (1, x'ffd8ff');
"""
BOOKMARKS = """
create table bookmarks (id integer primary key, type integer, title text, url text, parent integer);
insert into bookmarks values (1, 1, 'Root', null, 0), (2, 0, 'Site', 'http://example.org/', 1),
  (3, 0, 'Other', 'http://example.com/', 1);
"""
CALL_OLD = """
create table call (ROWID integer primary key, address text, date integer, duration integer, flags integer,
  id integer, name text, read integer, face_time_data blob);
insert into call values (1, '+1', 1300000000, 60, 5, 3, 'Ann', 1, null), (2, '+2', 1300000100, 0, 4, -1, null, 0, null),
  (3, '+3', 1300000200, 9, 5, -1, null, 1, x'00');
"""
CALL_NEW = """
create table ZCALLRECORD (Z_PK integer primary key, ZADDRESS text, ZDATE real, ZDURATION real, ZORIGINATED integer,
  ZNAME text, ZREAD integer, ZFACE_TIME_DATA blob);
insert into ZCALLRECORD values (1, '+9', 500000000, 12, 1, 'Bo', 1, null), (2, '+8', 500000001, 1, 0, null, 0, x'01');
"""


SOURCES_UDID = "fedcba9876543210fedcba9876543210fedcba98"

SOURCES_ADDRESS_BOOK = f"""
create table ABPerson (ROWID integer primary key, First text, Last text, Middle text, JobTitle text,
  Organization text, Note text, Birthday real, Suffix text, LastPhonetic text, FirstPhonetic text,
  MiddlePhonetic text);
create table ABGroup (ROWID integer primary key, name text);
create table ABGroupMembers (UID integer primary key, group_id integer, member_id integer);
create table ABMultiValue (UID integer primary key, record_id integer, property integer, label integer, value text);
create table ABMultiValueEntry (parent_id integer, key integer, value text);
create table ABMultiValueEntryKey (value text);
create table ABMultiValueLabel (value text);
insert into ABPerson values (1, 'Ann', 'Lee', null, null, null, null, {since_2001(1604, 5, 6, 12)}, null, null, null,
  null), (2, 'Bo', 'Kim', null, null, null, null, null, null, null, null, null);
insert into ABGroup values (1, 'Family'), (2, 'Work');
insert into ABGroupMembers values (1, 1, 1), (2, 2, 1), (3, 2, 2);
insert into ABMultiValueEntryKey values ('username'), ('service');
insert into ABMultiValueLabel values ('_$!<HomeFAX>!$_'), ('_$!<Car>!$_'), ('_$!<Work>!$_'),
  ('_$!<Anniversary>!$_'), ('_$!<Other>!$_');
insert into ABMultiValue values (1, 1, 3, 1, '+501'), (2, 1, 3, 2, '+502'), (3, 1, 3, 3, '+503'),
  (4, 1, 12, 4, {since_2001(1604, 3, 14, 12)}), (5, 1, 12, 5, {since_2001(2010, 7, 8, 12)}),
  (6, 1, 13, 5, null), (7, 1, 13, 5, null), (8, 1, 13, 5, null), (9, 2, 3, 3, '+600');
insert into ABMultiValueEntry values (6, 1, 'ann.skype'), (6, 2, 'Skype'), (7, 1, 'ann.aim'), (7, 2, 'AIM'),
  (8, 2, 'Skype');
"""
SOURCES_CALENDAR = f"""
create table Calendar (ROWID integer primary key, supported_entity_types integer);
create table CalendarItem (ROWID integer primary key, calendar_id integer, birthday_id integer, summary text,
  description text, start_date real, start_tz text, end_date real, all_day integer, orig_item_id integer,
  has_recurrences integer, has_attendees integer, availability integer, priority integer, color text,
  creation_date real, last_modified real, location_id integer);
create table Location (ROWID integer primary key, title text);
create table Recurrence (owner_id integer, end_date real, frequency integer, interval integer);
create table Participant (owner_id integer, email text);
create table alarm (owner_id integer, disabled integer, trigger_date real, trigger_interval integer);
create table ExceptionDate (owner_id integer, date real);
insert into Calendar values (1, 4);
insert into CalendarItem values
  (1, 1, -1, 'Holiday', null, {since_2001(2012, 6, 1)}, 'UTC', {since_2001(2012, 6, 2)}, 1, 0, 1, 0, 0, 0, null,
   0, 0, null),
  (2, 1, -1, 'Review', 'notes', {since_2001(2012, 6, 4, 9)}, 'UTC', {since_2001(2012, 6, 4, 10)}, 0, 0, 0, 0, 0, 0,
   null, 0, 0, 1);
insert into Location values (1, 'Room 2');
insert into Recurrence values (1, null, 2, 1);
insert into alarm values (2, 0, null, -900);
insert into ExceptionDate values (1, {since_2001(2012, 6, 8)}), (1, {since_2001(2012, 6, 15)});
"""
SOURCES_SMS = f"""
create table handle (ROWID integer primary key, id text);
create table message (ROWID integer primary key, subject text, text text, is_from_me integer, is_read integer,
  date integer, error integer, service text, handle_id integer, cache_has_attachments integer);
create table chat_handle_join (chat_id integer, handle_id integer);
create table chat_message_join (chat_id integer, message_id integer);
insert into handle values (1, '+501');
insert into message values (1, null, 'failed', 1, 1, {int(since_2001(2013, 1, 1))}, 1, 'SMS', 1, 0),
  (2, 'Hi', 'received', 0, 0, {int(since_2001(2013, 1, 2)) * 10**9}, 0, 'SMS', 1, 0),
  (3, null, 'sent', 1, 1, {int(since_2001(2013, 1, 3))}, 0, 'SMS', 1, 0);
insert into chat_message_join values (4, 1), (4, 2), (4, 3);
"""
SOURCES_CALLS = """
create table call (ROWID integer primary key, address text, date integer, duration integer, flags integer,
  id integer, name text, read integer, face_time_data blob);
insert into call values (1, '+503', 1300000000, 60, 5, 1, 'Ann', 1, null), (2, '+9', 1300000100, 7, 4, -1, null, 0, null);
"""


def write_sources_backup(root):
    """The backup whose records the migration's sources convert."""
    home = "HomeDomain"
    apps = {"Applications": {name: {"CFBundleIdentifier": name}
                             for name in ("com.zeta.App", "Com.beta.c", "com.Alpha.b")},
            "IsEncrypted": False}
    records = [
        (home, "Library/SMS/sms.db"),
        (home, "Library/Calendar/Calendar.sqlitedb"),
        (home, "Library/AddressBook/AddressBook.sqlitedb"),
        (home, "Library/AddressBook/AddressBookImages.sqlitedb"),
        (home, "Library/Safari/Bookmarks.db"),
        ("WirelessDomain", "Library/CallHistory/call_history.db"),
        (home, "Library/SpringBoard/HomeBackground.cpbitmap"),
    ]
    info = info_for("iPhone5,1", datetime.datetime(2023, 1, 1), serial="SERIAL9", udid=SOURCES_UDID)
    info["Device Name"] = "Ann phone"
    images = ("create table ABFullSizeImage (record_id integer, data blob);\n"
              f"insert into ABFullSizeImage values (1, x'{png(1600, 1200, (200, 30, 30)).hex()}'),"
              f" (2, x'{png(640, 480, (30, 200, 30)).hex()}');")
    write_backup(root, SOURCES_UDID, info, apps, records,
                 [(home, "Library/SMS/sms.db", SOURCES_SMS),
                  (home, "Library/Calendar/Calendar.sqlitedb", SOURCES_CALENDAR),
                  (home, "Library/AddressBook/AddressBook.sqlitedb", SOURCES_ADDRESS_BOOK),
                  (home, "Library/AddressBook/AddressBookImages.sqlitedb", images),
                  (home, "Library/Safari/Bookmarks.db", BOOKMARKS),
                  ("WirelessDomain", "Library/CallHistory/call_history.db", SOURCES_CALLS)])
    # Blue 0x10, green 0x80, red 0xF0: a warm orange once the bytes are read
    # in their order.
    with open(os.path.join(root, SOURCES_UDID, file_id(home, "Library/SpringBoard/HomeBackground.cpbitmap")),
              "wb") as f:
        f.write(cpbitmap(1024, 768, (0x10, 0x80, 0xF0, 0xFF)))


def main():
    root, library = sys.argv[1], sys.argv[2]
    os.makedirs(root, exist_ok=True)
    if len(sys.argv) > 3 and sys.argv[3] == "sources":
        write_sources_backup(root)
    home, media, roll = "HomeDomain", "MediaDomain", "CameraRollDomain"
    apps = {"Applications": {"com.example.one": {"CFBundleIdentifier": "com.example.one"},
                             "com.example.two": {"CFBundleIdentifier": "com.example.two"}},
            "IsEncrypted": False}
    records = [
        (home, "Library/SMS/sms.db"),
        (home, "Library/Calendar/Calendar.sqlitedb"),
        (home, "Library/AddressBook/AddressBook.sqlitedb"),
        (home, "Library/AddressBook/AddressBookImages.sqlitedb"),
        (home, "Library/Preferences/com.apple.mobilephone.speeddial.plist"),
        (home, "Library/Safari/Bookmarks.db"),
        ("WirelessDomain", "Library/CallHistory/call_history.db"),
        (home, "Library/SpringBoard/LockBackgroundThumbnail.jpg"),
        (home, "Library/SpringBoard/HomeBackground.cpbitmap"),
        (home, "Library/SpringBoard/LockBackground.cpbitmap"),
        ("DatabaseDomain", "timezone/localtime", {"linktarget": "/usr/share/zoneinfo/Europe/Paris"}),
        # Listed: under MediaDomain, with properties, with a metadata twin.
        (media, "Media/DCIM/100APPLE/IMG_0001.JPG", {"filelen": 5 * 2**30}),
        (roll, "Media/DCIM/100APPLE/IMG_0002.PNG", {"props": [("a", "1"), ("b", "2")]}),
        (roll, "Media/DCIM/100APPLE/IMG_0003.MOV"),
        (roll, "Media/PhotoData/Metadata/DCIM/100APPLE/IMG_0003.MOV"),
        # Left out: no properties and no twin; a lower-case ending.
        (roll, "Media/DCIM/100APPLE/IMG_0004.JPG"),
        (media, "Media/DCIM/100APPLE/IMG_0005.jpg"),
    ]
    write_backup(root, UDID, info_for("iPhone3,1", datetime.datetime(2020, 1, 1, 12, 0)), apps, records,
                 [(home, "Library/SMS/sms.db", SMS_NEW),
                  (home, "Library/Calendar/Calendar.sqlitedb", CAL_NEW),
                  (home, "Library/AddressBook/AddressBook.sqlitedb", ADDRESS_BOOK),
                  (home, "Library/AddressBook/AddressBookImages.sqlitedb", IMAGES),
                  (home, "Library/Safari/Bookmarks.db", BOOKMARKS),
                  ("WirelessDomain", "Library/CallHistory/call_history.db", CALL_OLD)])
    # Two favourites name person 2: only one marks it.
    with open(os.path.join(root, UDID, file_id(home, "Library/Preferences/com.apple.mobilephone.speeddial.plist")),
              "wb") as f:
        plistlib.dump([{"ABUid": 2}, {"ABUid": 2}, {"ABUid": 7}], f, fmt=plistlib.FMT_BINARY)
    # The same device backed up later into a dated folder; the older layouts.
    write_backup(root, UDID + "-20210305-101500", info_for("IPHONE3,1", datetime.datetime(2019, 1, 1)),
                 None, records[:2] + [records[4], (home, "Library/CallHistoryDB/CallHistory.storedata")],
                 [(home, "Library/SMS/sms.db", SMS_OLD), (home, "Library/Calendar/Calendar.sqlitedb", CAL_OLD),
                  ("WirelessDomain", "Library/CallHistory/call_history.db", CALL_OLD),
                  (home, "Library/CallHistoryDB/CallHistory.storedata", CALL_NEW)],
                 binary_info=True)
    # A message database of no known layout, and a calendar of the wrong one.
    write_backup(root, "odd", info_for("iPhone4,1", datetime.datetime(2018, 1, 1)), None, records[:2],
                 [(home, "Library/SMS/sms.db", "create table message (ROWID integer primary key, body text);"),
                  (home, "Library/Calendar/Calendar.sqlitedb", "create table Other (x);")])
    write_backup(root, "ipad", info_for("iPad2,1", datetime.datetime(2022, 1, 1)))
    write_backup(root, "encrypted", info_for("iPhone3,1", datetime.datetime(2022, 1, 1)), {"IsEncrypted": True})
    write_backup(root, "noinfo", None)
    write_backup(root, "newformat", info_for("iPhone9,1", datetime.datetime(2022, 1, 1)), mbdb=False)

    tracks = {"1": {"Track ID": 1, "Location": "file:///music/one.mp3"},
              "2": {"Track ID": 2, "Location": "file:///music/two.mp3"},
              "3": {"Track ID": 3}}
    items = [{"Track ID": 2}, {"Track ID": 3}, {"Track ID": 1}]
    playlists = [
        {"Name": "Library", "Master": True, "Playlist Items": items},
        {"Name": "Mix", "Playlist Items": items},
        {"Name": "Genius", "Playlist Items": items},
        {"Name": "Purchased", "Distinguished Kind": 0},
        {"Name": "Talk", "Podcasts": True},
        {"Name": "Talk too", "Podcasts": False},
    ]
    with open(library, "wb") as f:
        plistlib.dump({"Tracks": tracks, "Playlists": playlists}, f)


if __name__ == "__main__":
    main()
