#!/usr/bin/python3
"""The address book's vCards as another program reads and writes them.

dump FOLDER: every *.vcf of the folder read with vobject, printed as JSON
  (file name -> fields); a card vobject cannot read fails the run.
write FOLDER: writes two people with vobject into the folder.
validate FOLDER: every card of every *.vcf read with vobject as strictly as it reads
  (validate=True; 2.1's quoted-printable soft line breaks allowed), printed
  as JSON (file name -> fields, line breaks as LF).
"""
import base64
import json
import os
import sys

import vobject


def types(line):
    return sorted(t.upper() for t in line.params.get('TYPE', []))


def fields(card):
    out = {}
    c = card.contents
    if 'uid' in c:
        out['uid'] = c['uid'][0].value
    if 'n' in c:
        n = c['n'][0].value
        out['n'] = [n.family, n.given, n.additional, n.prefix, n.suffix]
    if 'fn' in c:
        out['fn'] = c['fn'][0].value
    if 'org' in c:
        out['org'] = c['org'][0].value
    for key in ('title', 'note', 'bday'):
        if key in c:
            out[key] = c[key][0].value
    out['adr'] = [[types(l), l.value.street, l.value.city, l.value.region, l.value.code, l.value.country]
                  for l in c.get('adr', [])]
    for key in ('tel', 'email', 'impp', 'url', 'x-anniversary'):
        out[key] = [[types(l), l.value] for l in c.get(key, [])]
    if 'categories' in c:
        out['categories'] = c['categories'][0].value
    if 'photo' in c:
        out['photo'] = base64.b64encode(c['photo'][0].value).decode('ascii')
    return out


def dump(folder):
    result = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.vcf'):
            continue
        with open(os.path.join(folder, name), encoding='utf-8', newline='') as f:
            result[name] = fields(vobject.readOne(f.read()))
    json.dump(result, sys.stdout, ensure_ascii=False, sort_keys=True)


def validate(folder):
    result = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.vcf'):
            continue
        with open(os.path.join(folder, name), encoding='utf-8', newline='') as f:
            cards = list(vobject.readComponents(f.read(), validate=True, allowQP=True))
        if not cards:
            raise SystemExit(name + ': no card')
        for i, card in enumerate(cards):
            out = {}
            for key in ('note', 'fn', 'nickname'):
                if key in card.contents:
                    out[key] = str(card.contents[key][0].value).replace('\r\n', '\n')
            out['tel'] = [l.value for l in card.contents.get('tel', [])]
            # A file of many cards: one entry per card, by its place.
            result[name if len(cards) == 1 else '%s#%d' % (name, i + 1)] = out
    json.dump(result, sys.stdout, ensure_ascii=False, sort_keys=True)


def write(folder):
    a = vobject.vCard()
    a.add('uid').value = '42-vobject'
    a.add('n').value = vobject.vcard.Name(family='Łukasiewicz', given='Jan', additional='M', suffix='Jr.')
    a.add('fn').value = 'Jan M Łukasiewicz Jr.'
    a.add('org').value = ['Acme; Ltd', 'R&D']
    a.add('title').value = 'Chief, Tester'
    adr = a.add('adr')
    adr.value = vobject.vcard.Address(street='1 Main St', city='Town', region='CA', code='90000', country='US')
    adr.type_param = 'WORK'
    tel = a.add('tel')
    tel.value = '+1 555 0100'
    tel.type_param = 'CELL'
    tel = a.add('tel')
    tel.value = '+1 555 0101'
    tel.params['TYPE'] = ['HOME', 'FAX']
    email = a.add('email')
    email.value = 'jan@example.org'
    email.params['TYPE'] = ['INTERNET', 'HOME']
    impp = a.add('impp')
    impp.value = 'xmpp:jan@example.org'
    impp.type_param = 'HOME'
    url = a.add('url')
    url.value = 'https://example.org/jan'
    url.type_param = 'WORK'
    a.add('bday').value = '1970-01-02'
    a.add('x-anniversary').value = '1999-12-31'
    a.add('note').value = 'two\nlines, a; b\\c'
    a.add('categories').value = ['Friends, old', 'Work']
    photo = a.add('photo')
    photo.encoding_param = 'b'
    photo.value = b'\x89PNG\r\n\x1a\n\x00\x01'
    b = vobject.vCard()
    b.add('uid').value = 'B-plain'
    b.add('n').value = vobject.vcard.Name(family='Plain')
    b.add('fn').value = 'Plain'
    for card, name in ((a, '42-vobject.vcf'), (b, 'B-plain.vcf')):
        with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='') as f:
            f.write(card.serialize())


if __name__ == '__main__':
    {'dump': dump, 'write': write, 'validate': validate}[sys.argv[1]](sys.argv[2])
