'''udisks2 as the mass-storage tests need it

Block devices (AddFilesystem) each with a file system and a drive of their
own: Filesystem.Mount answers the folder given and lists it in MountPoints,
Filesystem.Unmount empties them, Drive.Eject takes the medium away. While a
device is marked busy (SetBusy) Unmount and Eject fail with udisks2's
DeviceBusy error. Every call is logged as "CALL <object path> <method>
<options>", the options as key=value pairs in key order.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2/Manager'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = True

BLOCK_IFACE = 'org.freedesktop.UDisks2.Block'
FS_IFACE = 'org.freedesktop.UDisks2.Filesystem'
DRIVE_IFACE = 'org.freedesktop.UDisks2.Drive'
BUSY = 'org.freedesktop.UDisks2.Error.DeviceBusy'

busy_paths = set()


def load(mock, _parameters):
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'Version': '2.9.4'}, signature='sv'))


def _log(obj, method, options):
    pairs = ','.join(f'{key}={options[key]}' for key in sorted(options))
    obj.log(f'CALL {obj.path} {method} {pairs}')


def _mount(self, options):
    _log(self, 'Mount', options)
    folder = self.mount_folder
    self.props[FS_IFACE]['MountPoints'] = dbus.Array([dbus.ByteArray(folder.encode() + b'\0')], signature='ay')
    return folder


def _unmount(self, options):
    _log(self, 'Unmount', options)
    if self.path in busy_paths:
        raise dbus.exceptions.DBusException('target is busy', name=BUSY)
    self.props[FS_IFACE]['MountPoints'] = dbus.Array([], signature='ay')


def _eject(self, options):
    _log(self, 'Eject', options)
    if self.path in busy_paths:
        raise dbus.exceptions.DBusException('target is busy', name=BUSY)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='s')
def AddFilesystem(self, name, mount_folder):
    '''A block device /dev/<name> on a drive of its own, mounted at mount_folder on request'''
    drive = '/org/freedesktop/UDisks2/drives/drive_' + name
    block = '/org/freedesktop/UDisks2/block_devices/' + name
    self.AddObject(drive, DRIVE_IFACE, {'Ejectable': True}, [])
    mockobject.objects[drive].AddMethods(DRIVE_IFACE, [('Eject', 'a{sv}', '', _eject)])
    self.AddObject(block, BLOCK_IFACE, {
        'Drive': dbus.ObjectPath(drive),
        'Device': dbus.ByteArray(('/dev/' + name).encode() + b'\0'),
    }, [])
    obj = mockobject.objects[block]
    obj.mount_folder = str(mount_folder)
    obj.AddProperties(FS_IFACE, dbus.Dictionary({'MountPoints': dbus.Array([], signature='ay')}, signature='sv'))
    obj.AddMethods(FS_IFACE, [('Mount', 'a{sv}', 's', _mount), ('Unmount', 'a{sv}', '', _unmount)])
    return block


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def SetBusy(_self, name, busy):
    '''Unmount and Eject of the device (and its drive) fail with DeviceBusy while busy'''
    for path in ('/org/freedesktop/UDisks2/block_devices/' + name, '/org/freedesktop/UDisks2/drives/drive_' + name):
        if busy:
            busy_paths.add(path)
        else:
            busy_paths.discard(path)
