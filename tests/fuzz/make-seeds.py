#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/<target>/) from the shipped files
and a few hand-made records. Run it again after the shipped formats change; reproducers/ is
kept by hand."""
import json
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parents[2]
resources = root / "resources"
corpus = root / "tests" / "fuzz" / "corpus"


def put(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


element = ('{"cp":{"id":"a1","eid":"c1"},"ip":{"p":{"X":2,"Y":3},"b":false},'
           '"gp":{"a":6,"s":4102444800,"d":3,"c":1},"go":{"s":0}}')
regular = '{"cp":{"id":"a2","eid":""},"ip":{"p":{"X":4,"Y":3},"b":true},"gp":null,"go":null}'
records = {
    "user": ['{"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0}',
             '{"n":"User4711","e":100,"s":250,"h":20,"sp":2,"l":7,"ex":35,"er":-1}'],
    "field": ['{"w":7,"h":9,"e":[' + element + "," + regular + '],"u":[{"X":2,"Y":2},{"X":1,"Y":6}]}',
              '{"w":7,"h":9,"e":null,"u":null}'],
    "inventory": ['{"s":10,"e":[]}', '{"s":12,"e":[' + regular + "]}"],
    "stock": ['{"e":null}', '{"e":["a1","a1","b2"]}'],
    "evolutions": ['{"ep":[]}', '{"ep":[{"id":"c1","p":3},{"id":"c2","p":0}]}'],
}
for record, texts in records.items():
    for i, text in enumerate(texts):
        put("record_" + record, f"{record}-{i}.json", text)
        put("envelope_sealed", f"{record}-{i}.json", text)
put("envelope_sealed", "null.json", "null")
put("envelope_raw", "short.dat", bytes(16))
put("envelope_raw", "header-only.dat", bytes(48))
put("envelope_raw", "one-block.dat", bytes(range(64)))

configs = resources / "Configs"
for path in sorted(configs.rglob("*.json")):
    relative = path.relative_to(configs).as_posix()
    put("configs", relative.replace("/", "_"), relative + "\n" + path.read_text())
    if path.name == "LayersConfig.json":
        put("layers_config", path.name, path.read_bytes())
    # Curves travel inside the effect configs.
    def curves(value):
        if isinstance(value, dict):
            if isinstance(value.get("keys"), list):
                yield value
            for v in value.values():
                yield from curves(v)
        elif isinstance(value, list):
            for v in value:
                yield from curves(v)
    for i, curve in enumerate(curves(json.loads(path.read_text()))):
        put("curves", f"{path.stem}-{i}.json", json.dumps(curve, separators=(",", ":")))

put("prefs", "language.json", '{"tarnel_app_language_v2":"es"}')
put("prefs", "kinds.json", '{"s":"text","i":42,"f":0.5}')
put("prefs", "empty.json", "")

for path in sorted((resources / "Localization").glob("*.json")):
    put("localization", path.name, path.read_bytes())
    for key, text in json.loads(path.read_text()).items():
        if "{" in text or "<" in text:
            put("rich_text", f"{path.stem}-{key}.txt", text)

formats = ["N0", "N2", "F1", "D2", "0.#", "0.##", "00", "#,##0.0", "", "X", "{0:N0} of {1}"]
for i, fmt in enumerate(formats):
    put("number_format", f"format-{i}.bin", struct.pack("<d", 1234.5 * (i + 1)) + fmt.encode())
for i, text in enumerate(["<b>bold</b>", "<color=#FF0000>red</color>", "<size=30>big</size> and <color=red>x",
                          "plain text", "<b><color=#00FF00AA>nested</color></b>"]):
    put("rich_text", f"markup-{i}.txt", text)

models = resources / "Models"
for path in sorted(models.rglob("*.gltf")):
    put("gltf", path.name, path.read_bytes())
    # The same model as a binary file: its JSON chunk, then its one buffer as the BIN chunk.
    doc = json.loads(path.read_text())
    buffers = doc.get("buffers", [])
    if len(buffers) != 1 or "uri" not in buffers[0]:
        continue
    binary = (path.parent / buffers[0]["uri"]).read_bytes()
    del buffers[0]["uri"]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    glb = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(binary))
    glb += struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(binary), b"BIN\0") + binary
    put("glb", path.stem + ".glb", glb)

put("genes", "one.txt", "0x1")
put("genes", "frosty.txt", "0x" + "0" * 16 + "8" + "0" * 111)
put("genes", "full.txt", "0x" + "".join(f"{(i * 37) % 256:02x}" for i in range(64)))
put("catalogue", "MorbleCatalog.json", (models / "Morbles" / "MorbleCatalog.json").read_bytes())
put("weapon_catalogue", "MorbleWeaponAnimCatalog.json",
    (models / "Morbles" / "MorbleWeaponAnimCatalog.json").read_bytes())


def chunk(kind, data):
    import zlib
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, extra=b""):
    import zlib
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


put("png", "rgba-4x4.png", png(4, 4, 8, 6, [bytes(range(16 * y, 16 * y + 16)) for y in range(4)]))
put("png", "grey16-3x2.png", png(3, 2, 16, 0, [bytes(6), bytes(range(6))]))
put("png", "palette-2x2.png", png(2, 2, 8, 3, [b"\0\1", b"\1\0"],
                                  extra=chunk(b"PLTE", b"\xff\0\0\0\xff\0")))
# A sound image that is not PNG, which the decoder must refuse.
bmp_row = bytes([0, 0, 255, 0, 255, 0]) + b"\0\0"
put("png", "bmp-2x1.bmp", b"BM" + struct.pack("<IHHI", 14 + 40 + len(bmp_row), 0, 0, 54) +
    struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(bmp_row), 2835, 2835, 0, 0) + bmp_row)

# The backend wire: a .env file, auth replies, links handed to the game, the sealed store.
put("env_text", "settings.env", "# settings\nSUPABASE_URL=http://127.0.0.1:54321\nSUPABASE_ANON_KEY=\"anon\"\n"
    "DEV_AUTH_EMAIL='developer@example.com'\nLONE=\"\n\n=novalue\n")
put("backend_reply", "session.json",
    '{"access_token":"eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjE4MDAwMDM2MDB9.c2ln","token_type":"bearer",'
    '"expires_in":3600,"refresh_token":"r1","user":{"id":"u1","email":"a@example.com","is_anonymous":false}}')
put("backend_reply", "user.json", '{"id":"u2","email":"","is_anonymous":true}')
put("backend_reply", "error.json", '{"error":"invalid_grant","error_description":"Invalid Refresh Token"}')
put("backend_reply", "no-row.json", '{"code":"PGRST116","message":"JSON object requested, multiple (or no) rows returned"}')
put("url_params", "redirect.txt", "pellucine://auth-callback?code=abc%20def&state=s1#access_token=t&type=bearer")
put("url_params", "odd.txt", "http://127.0.0.1:1/cb?=x&a&b=%zz&c=+1+#")
put("sealed_store", "store.json", '{"version":1,"entries":{"session":"00"}}')
put("sealed_store", "empty.json", "{}")

# Sounds: the shortest shipped clips, and each sample format and chunk layout the reader takes.
for name in ("click", "tab", "merge"):
    put("wav", f"{name}.wav", (resources / "Audio" / f"{name}.wav").read_bytes())


def wav(code, channels, rate, bits, data, chunks=b"", fmt_extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", code, channels, rate, rate * block, block, bits) + fmt_extra
    body = b"WAVE" + chunks + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


put("wav", "u8-mono.wav", wav(1, 1, 8000, 8, bytes([128, 200, 56, 128, 255])))
put("wav", "s24-stereo.wav", wav(1, 2, 44100, 24, bytes(range(36)), chunks=b"LIST" + struct.pack("<I", 3) + b"abc\0"))
put("wav", "s32-mono.wav", wav(1, 1, 16000, 32, struct.pack("<4i", 0, 2**31 - 1, -2**31, 12345)))
put("wav", "f32-stereo.wav", wav(3, 2, 48000, 32, struct.pack("<6f", 0.5, -0.5, 2.0, float("nan"), 0.0, 1.0)))
put("wav", "extensible.wav", wav(0xFFFE, 2, 22050, 16, struct.pack("<4h", 1, -1, 300, -300),
                                 fmt_extra=struct.pack("<HHI", 22, 16, 3) + struct.pack("<H", 1) + bytes(14)))

# The 2D mixer: the shipped atlas text, the shipped samples and animations documents, and
# skeletons as the runtime is handed them (a shipped sample with its animations' keyed data).
stuff = resources / "morble-2d-v3-stuff"
put("skeleton2d_atlas", "atlas-single.txt", (stuff / "atlas-single" / "morble-2d-v3-stuff.txt").read_bytes())
put("skeleton2d_atlas", "old-style.txt", "p.png\nsize: 64,64\nformat: RGBA8888\nr\n  rotate: true\n  xy: 2, 2\n"
                        "  size: 10, 20\n  orig: 12, 22\n  offset: 1, 1\n  index: -1\n")
put("mixer2d_samples", "animations.json", (stuff / "morble-2d-v3-stuff-animations.json").read_bytes())
shipped_samples = json.loads((stuff / "morble-2d-v3-stuff-samples.json").read_text())
small = {"version": 1, "items": {k: shipped_samples["items"][k] for k in ("body-normal", "tail-00", "ears-01")},
         "sortingRules": shipped_samples["sortingRules"], "accessoryAnims": shipped_samples["accessoryAnims"]}
put("mixer2d_samples", "samples.json", json.dumps(small))
shipped_animations = json.loads((stuff / "morble-2d-v3-stuff-animations.json").read_text())
keyed = shipped_animations["items"]["animations"]
for name in ("tail-00", "ears-01", "body-normal"):
    sample = shipped_samples["items"][name]
    used = {k: v for k, v in keyed.items() if k in ("idle-normal-base", "mix-normal-tail", "hit-base")}
    if name == "body-normal":
        used = {"move": keyed["move-forward-base"]}
    put("skeleton2d_skeleton", name + ".json", json.dumps({"skeleton": sample, "animations": used}))

# The material an accessory drawn on a canvas names: the shipped one, and one with an unknown shader.
accessories = resources / "accessory"
put("accessory_material", "neck01.json", (accessories / "neck" / "neck01" / "neck01_Material.json").read_bytes())
put("accessory_material", "unknown-shader.json", '{"shader": "Custom/Nothing", "textures": {"_MainTex": 1}}')
