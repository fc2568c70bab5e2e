#!/usr/bin/env bash
# Makes the generated media of Orbel/resources/ with ffmpeg: the two splash videos (light and
# dark) and the interface sounds. The outputs are small and committed; run this again only to
# change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=Orbel/resources
font=node_modules/geist/dist/fonts/geist-sans/Geist-SemiBold.ttf
[ -f "$font" ] || { echo "missing $font (run scripts/setup)" >&2; exit 1; }
mkdir -p "$out/videos" "$out/sounds"

# Splash: the name fades in over a ring that opens out, on the splash background, 1.6 s.
splash() { # name background ink
  local name=$1 bg=$2 ink=$3
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=${bg}:s=420x530:r=30:d=1.6,format=rgb24" \
    -vf "geq=r='if(lt(abs(hypot(X-210,Y-250)-(40+90*min(T/0.9,1))),2.5*min(T/0.4,1)*(1-min(max(T-1.1,0)/0.5,1))),${ink}_r,r(X,Y))':g='if(lt(abs(hypot(X-210,Y-250)-(40+90*min(T/0.9,1))),2.5*min(T/0.4,1)*(1-min(max(T-1.1,0)/0.5,1))),${ink}_g,g(X,Y))':b='if(lt(abs(hypot(X-210,Y-250)-(40+90*min(T/0.9,1))),2.5*min(T/0.4,1)*(1-min(max(T-1.1,0)/0.5,1))),${ink}_b,b(X,Y))',drawtext=fontfile=${font}:text=Orbel:fontsize=44:fontcolor=${ink}:x=(w-text_w)/2:y=250-text_h/2-4:alpha='min(max(t-0.3,0)/0.6,1)',format=yuv420p" \
    -c:v libvpx-vp9 -crf 40 -b:v 0 -row-mt 1 -movflags +faststart -an "$out/videos/$name.mp4"
}
# geq needs the ink as separate channel values.
ink_light_r=24 ink_light_g=24 ink_light_b=27
ink_dark_r=244 ink_dark_g=244 ink_dark_b=245
splash_ink() { # name bg r g b hex
  local f
  f=$(declare -f splash | sed "s/\${ink}_r/$3/g; s/\${ink}_g/$4/g; s/\${ink}_b/$5/g")
  eval "${f/splash ()/splash_one ()}"
  splash_one "$1" "$2" "$6"
}
splash_ink orbel-splash 0xE0E2E4 $ink_light_r $ink_light_g $ink_light_b 0x18181B
splash_ink orbel-splash-dark 0x11141A $ink_dark_r $ink_dark_g $ink_dark_b 0xF4F4F5

# "success": two rising bell tones (E6 then A6), short decay.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "sine=f=1318.5:d=0.5" -f lavfi -i "sine=f=1760:d=0.5" \
  -filter_complex "[0]volume=0.5,afade=t=out:st=0.02:d=0.45[a];[1]adelay=90|90,volume=0.5,afade=t=out:st=0.11:d=0.45[b];[a][b]amix=inputs=2:normalize=0,atrim=0:0.6,aformat=sample_rates=44100:channel_layouts=mono" \
  -c:a pcm_s16le "$out/sounds/success.wav"

# "confetti": a quick sparkle of five notes going up.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "sine=f=1046.5:d=0.6" -f lavfi -i "sine=f=1318.5:d=0.6" -f lavfi -i "sine=f=1568:d=0.6" \
  -f lavfi -i "sine=f=2093:d=0.6" -f lavfi -i "sine=f=2637:d=0.8" \
  -filter_complex "[0]afade=t=out:st=0:d=0.5[a];[1]adelay=70|70,afade=t=out:st=0.07:d=0.5[b];[2]adelay=140|140,afade=t=out:st=0.14:d=0.5[c];[3]adelay=210|210,afade=t=out:st=0.21:d=0.5[d];[4]adelay=280|280,afade=t=out:st=0.28:d=0.7[e];[a][b][c][d][e]amix=inputs=5:normalize=0,volume=0.35,atrim=0:1.1,aformat=sample_rates=44100:channel_layouts=stereo" \
  -c:a libmp3lame -b:a 96k "$out/sounds/confetti.mp3"

ls -l "$out/videos" "$out/sounds"
