#!/usr/bin/env bash
# Draws the game's icon: a brass school bell ringing in a dark early-morning
# sky over the school's roof line. Writes the 256x256 PNG used by the desktop
# entry and the multi-size .ico built into the Windows executable:
#
#   packaging/icons/firstbell.png
#   packaging/windows/firstbell.ico
#
# Both are committed; run this again only to change the picture.
# Needs Debian's python3-pil.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib/apt.bash
apt_install python3-pil
mkdir -p packaging/icons packaging/windows
/usr/bin/python3 - <<'EOF'
from PIL import Image, ImageDraw, ImageFilter

S = 4            # drawn four times larger, then scaled down: smooth edges
W = 256 * S

def px(v):
    return int(round(v * S))

img = Image.new("RGBA", (W, W), (0, 0, 0, 0))

# Rounded square with a vertical night-to-dawn gradient.
sky = Image.new("RGBA", (W, W))
top, bottom = (14, 18, 44), (58, 44, 86)
for y in range(W):
    t = y / (W - 1)
    c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
    ImageDraw.Draw(sky).line([(0, y), (W, y)], fill=c)
mask = Image.new("L", (W, W), 0)
ImageDraw.Draw(mask).rounded_rectangle([px(8), px(8), px(248), px(248)], radius=px(44), fill=255)
img.paste(sky, (0, 0), mask)

d = ImageDraw.Draw(img)

# The school: a roof line with a small clock tower and lit windows.
school = (8, 10, 24, 255)
d.polygon([(px(8), px(204)), (px(8), px(176)), (px(96), px(176)), (px(96), px(150)),
           (px(128), px(128)), (px(160), px(150)), (px(160), px(176)), (px(248), px(176)),
           (px(248), px(204))], fill=school)
d.rectangle([px(8), px(200), px(248), px(248)], fill=school)
for x in (28, 56, 184, 212):
    d.rectangle([px(x), px(186), px(x + 14), px(198)], fill=(90, 96, 130, 255))
d.rectangle([px(66), px(212), px(80), px(226)], fill=(250, 214, 120, 255))   # one lit window
img.putalpha(Image.composite(img.getchannel("A"), Image.new("L", (W, W), 0), mask))
d = ImageDraw.Draw(img)

# The bell, tilted a little as it swings.
bell = Image.new("RGBA", (W, W), (0, 0, 0, 0))
b = ImageDraw.Draw(bell)
brass, shade, light = (232, 178, 52, 255), (176, 118, 26, 255), (255, 226, 140, 255)
cx = 128
b.rounded_rectangle([px(cx - 9), px(34), px(cx + 9), px(52)], radius=px(6), fill=shade)  # crown
b.pieslice([px(cx - 46), px(44), px(cx + 46), px(136)], 180, 360, fill=brass)           # dome
b.polygon([(px(cx - 46), px(90)), (px(cx + 46), px(90)), (px(cx + 58), px(140)),
           (px(cx - 58), px(140))], fill=brass)                                           # waist
b.rounded_rectangle([px(cx - 66), px(134), px(cx + 66), px(150)], radius=px(8), fill=shade)  # lip
b.ellipse([px(cx - 12), px(142), px(cx + 12), px(166)], fill=(120, 80, 20, 255))        # clapper
b.pieslice([px(cx - 34), px(58), px(cx - 6), px(150)], 190, 250, fill=light)            # shine
bell = bell.rotate(-12, resample=Image.BICUBIC, center=(px(cx), px(40)))

glow = bell.getchannel("A").filter(ImageFilter.GaussianBlur(px(10)))
halo = Image.new("RGBA", (W, W), (255, 220, 120, 0))
halo.putalpha(glow.point(lambda a: a * 90 // 255))
img = Image.alpha_composite(img, halo)
img = Image.alpha_composite(img, bell)

# Ring marks on both sides.
d = ImageDraw.Draw(img)
ring = (255, 236, 180, 255)
for r in (0, 1):
    off = 14 * r
    d.arc([px(34 - off), px(56 - off), px(110 + off), px(144 + off)], 150, 210, fill=ring, width=px(6))
    d.arc([px(146 - off), px(56 - off), px(222 + off), px(144 + off)], 330, 30, fill=ring, width=px(6))

# Keep everything inside the rounded square.
alpha = Image.composite(img.getchannel("A"), Image.new("L", (W, W), 0), mask)
img.putalpha(alpha)

icon = img.resize((256, 256), Image.LANCZOS)
icon.save("packaging/icons/firstbell.png", optimize=True)
icon.save("packaging/windows/firstbell.ico",
          sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128), (256, 256)])
print("packaging/icons/firstbell.png, packaging/windows/firstbell.ico")
EOF
