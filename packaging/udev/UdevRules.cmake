# cmake -DCATALOGUE=device.xml -DOUTPUT=70-orbilo.rules -P UdevRules.cmake
# The udev rules that let the user at the seat open the phones of the device
# catalogue: every vendor id the catalogue names, its USB devices (libusb,
# libmtp and adb open them) and the serial lines below them (the ACM
# tunnel).
file(READ "${CATALOGUE}" _text)
string(REGEX MATCHALL "vid=\"0[xX][0-9A-Fa-f]+\"" _attributes "${_text}")
set(_vendors "")
foreach(_attribute IN LISTS _attributes)
  string(REGEX REPLACE "vid=\"0[xX]([0-9A-Fa-f]+)\"" "\\1" _vendor "${_attribute}")
  string(TOLOWER "${_vendor}" _vendor)
  string(LENGTH "${_vendor}" _length)
  if(_length GREATER 4)
    message(FATAL_ERROR "${CATALOGUE}: vendor id 0x${_vendor} is longer than 16 bits")
  endif()
  # sysfs writes idVendor as four hexadecimal digits.
  while(_length LESS 4)
    string(PREPEND _vendor "0")
    math(EXPR _length "${_length} + 1")
  endwhile()
  list(APPEND _vendors ${_vendor})
endforeach()
list(REMOVE_DUPLICATES _vendors)
list(SORT _vendors)
if(NOT _vendors)
  message(FATAL_ERROR "${CATALOGUE} names no vendor id")
endif()

set(_rules "# Orbilo: the user at the seat may open the phones of its device catalogue.
# Made from the catalogue when Orbilo is built; read before
# 73-seat-late.rules, which grants the \"uaccess\" tag's access.
ACTION==\"remove\", GOTO=\"orbilo_end\"
")
foreach(_vendor IN LISTS _vendors)
  string(APPEND _rules "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"${_vendor}\", TAG+=\"uaccess\"
SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"${_vendor}\", TAG+=\"uaccess\"
")
endforeach()
string(APPEND _rules "LABEL=\"orbilo_end\"\n")
file(WRITE "${OUTPUT}" "${_rules}")
