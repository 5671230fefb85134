# The fonts every test sees: a fontconfig configuration of the tests' own
# (FONTCONFIG_FILE, set for each test by orbilo_add_test) that lists exactly
# the font files of Debian packages scripts/install-deps installs, DejaVu for
# Latin text and Droid Sans Fallback for CJK, with the rendering rules of
# Debian's fontconfig-config. A text width or a pixel probe then holds on a
# bare machine and on a desktop full of fonts alike: the machine's other
# fonts and its /etc/fonts/conf.d (which font packages add rules to) are
# never read.
set(ORBILO_TEST_FONT_FILES
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
# fontconfig-config's rules, as Debian 12 links them by default, less the
# user's and the machine's own files (50-user, 51-local).
set(ORBILO_TEST_FONT_RULES
  10-hinting-slight 10-scale-bitmap-fonts 10-yes-antialias 11-lcdfilter-default
  20-unhint-small-vera 30-metric-aliases 40-nonlatin 45-generic 45-latin
  48-spacing 49-sansserif 60-generic 60-latin 65-fonts-persian 65-nonlatin
  69-unifont 70-no-bitmaps 80-delicious 90-synthetic)

set(_fonts_dir ${CMAKE_BINARY_DIR}/test-fonts)
set(ORBILO_TEST_FONTCONFIG ${_fonts_dir}/fonts.conf)
file(MAKE_DIRECTORY ${_fonts_dir}/files ${_fonts_dir}/cache)
set(_conf "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n")
string(APPEND _conf "  <dir>${_fonts_dir}/files</dir>\n  <cachedir>${_fonts_dir}/cache</cachedir>\n")
foreach(_font ${ORBILO_TEST_FONT_FILES})
  get_filename_component(_name ${_font} NAME)
  if(NOT EXISTS ${_font})
    message(WARNING "The tests' font ${_font} is missing: run scripts/install-deps")
  endif()
  # Links, not copies: the package's file is the one drawn.
  file(CREATE_LINK ${_font} ${_fonts_dir}/files/${_name} SYMBOLIC)
endforeach()
foreach(_rule ${ORBILO_TEST_FONT_RULES})
  string(APPEND _conf "  <include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/${_rule}.conf</include>\n")
endforeach()
# fonts-dejavu-core's own rules.
foreach(_rule 20-unhint-small-dejavu-sans 20-unhint-small-dejavu-sans-mono 20-unhint-small-dejavu-serif
              57-dejavu-sans 57-dejavu-sans-mono 57-dejavu-serif)
  string(APPEND _conf "  <include ignore_missing=\"yes\">/etc/fonts/conf.avail/${_rule}.conf</include>\n")
endforeach()
# The generic families name the pinned faces first, so that no rule of the
# machine's can put another face in front of them.
foreach(_generic "sans-serif;DejaVu Sans" "serif;DejaVu Serif" "monospace;DejaVu Sans Mono")
  list(GET _generic 0 _family)
  list(GET _generic 1 _face)
  string(APPEND _conf "  <alias binding=\"same\"><family>${_family}</family><prefer><family>${_face}</family>"
                      "<family>Droid Sans Fallback</family></prefer></alias>\n")
endforeach()
string(APPEND _conf "</fontconfig>\n")
file(CONFIGURE OUTPUT ${ORBILO_TEST_FONTCONFIG} CONTENT "${_conf}")
