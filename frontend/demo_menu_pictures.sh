#!/usr/bin/env bash
# Demo data step: the pictures of the menus, drawn here and added to the
# "Menus" archive (Datas/Menus.gtz, Datas/Menus/...), keeping what it holds:
# the page's four quarters and its drifting sprites, the thirty pictures the
# menu widgets share (slider, check box, pointer, back button, the save
# list's bar, arrows, icons and television, the dialog frame, the title).
# A file name starting with '&' is colour-keyed: black is transparent.
# Usage: demo_menu_pictures.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/Menus"
if [ -f "$game/Datas/Menus.gtz" ]; then "$kvxdata" archive extract "$game/Datas/Menus.gtz" "$work/Menus"; fi
# Names in an archive compare without regard to case, and a lookup follows
# the first folder that matches: the pictures join the menus' folder the
# archive already has (other steps write DATAS/MENUS), whatever its case.
menus=$(cd "$work/Menus" && find . -maxdepth 2 -type d -ipath './datas/menus' | head -n 1)
menus="$work/Menus/${menus:-Datas/Menus}"
mkdir -p "$menus"

perl - "$menus" <<'PERL'
use strict; use warnings;
my $dir = shift;
srand(7);
sub clamp { my $v = shift; $v < 0 ? 0 : $v > 255 ? 255 : int($v) }
# Writes a top-left TGA of w x h (24 or 32 bits) from f(x, y) -> (r, g, b, a).
sub tga {
  my ($name, $w, $h, $bits, $f) = @_;
  my $data = '';
  for my $y (0 .. $h - 1) {
    for my $x (0 .. $w - 1) {
      my ($r, $g, $b, $a) = $f->($x, $y);
      $data .= pack('C3', clamp($b), clamp($g), clamp($r));
      $data .= pack('C', clamp($a // 255)) if $bits == 32;
    }
  }
  open(my $fh, '>:raw', "$dir/$name") or die "$name: $!";
  print $fh pack('CCCvvCvvvvCC', 0, 0, 2, 0, 0, 0, 0, 0, $w, $h, $bits, ($bits == 32 ? 8 : 0) | 0x20), $data;
  close $fh;
}
sub dist { my ($x, $y, $cx, $cy) = @_; sqrt(($x - $cx) ** 2 + ($y - $cy) ** 2) }
# Inside the triangle (a, b, c)?
sub in_triangle {
  my ($px, $py, $ax, $ay, $bx, $by, $cx, $cy) = @_;
  my $s = sub { my ($x1, $y1, $x2, $y2) = @_; ($px - $x2) * ($y1 - $y2) - ($x1 - $x2) * ($py - $y2) };
  my ($d1, $d2, $d3) = ($s->($ax, $ay, $bx, $by), $s->($bx, $by, $cx, $cy), $s->($cx, $cy, $ax, $ay));
  my $neg = $d1 < 0 || $d2 < 0 || $d3 < 0;
  my $pos = $d1 > 0 || $d2 > 0 || $d3 > 0;
  return !($neg && $pos);
}

# The page: a deep blue-violet field with faint diagonal bands that join
# across the edges of the four quarters, each quarter a little warmer. The
# quarters are drawn blended over the drifting sprites: the darker parts of
# the bands let them glow through.
my %quarter = (FondHG => 0, FondHD => 6, FondBG => 3, FondBD => 9);
for my $q (sort keys %quarter) {
  my $warm = $quarter{$q};
  tga("$q.tga", 400, 300, 32, sub {
    my ($x, $y) = @_;
    my $band = 0.5 + 0.5 * sin(6.2832 * (2 * $x / 400 + 2 * $y / 300));
    (14 + $warm + 10 * $band, 14 + 6 * $band, 42 + 22 * $band, 120 + 90 * $band);
  });
}
# The drifting sprites: soft glows, drawn additively by the vertex alpha
# alone, so the glow is in the colour and fades to black at the edge.
for my $p (['Passage.tga', 150, 190, 255], ['Passage1.tga', 255, 200, 140]) {
  my ($name, @c) = @$p;
  tga($name, 64, 64, 32, sub {
    my $t = 1 - dist($_[0], $_[1], 31.5, 31.5) / 32;
    $t = 0 if $t < 0;
    ((map { $_ * $t * $t } @c), 255 * $t * $t);
  });
}
# The title band and the title picture.
tga('bando.tga', 128, 32, 24, sub { my $v = 40 + 20 * sin($_[0] / 128 * 6.2832) + 10 * (($_[1] >> 2) & 1); ($v, $v * 0.8, $v * 1.2) });
tga('Title.tga', 256, 64, 24, sub {
  my ($x, $y) = @_;
  my $ring = abs(dist($x, $y, 40, 32) - 22) < 5;
  my $bars = $x > 76 && $x < 240 && (($y > 14 && $y < 22) || ($y > 30 && $y < 36 && $x < 200) || ($y > 44 && $y < 50 && $x < 160));
  ($ring || $bars) ? (230, 200, 120) : (10, 8, 20);
});
# Slider: bar, fill skin, knob.
tga('gam_bar_lo.tga', 256, 16, 24, sub { my $e = $_[1] == 0 || $_[1] == 15 ? 140 : 50 + 3 * $_[1]; ($e, $e, $e + 20) });
tga('peau.tga', 64, 16, 24, sub { my $s = (($_[0] + $_[1]) >> 2) & 1 ? 255 : 200; ($s, $s, $s) });
tga('&gam_bouton.tga', 16, 24, 24, sub { my ($x, $y) = @_; ($x > 1 && $x < 14 && $y > 1 && $y < 22) ? (240, 220, 160) : (0, 0, 0) });
# Check box: the box and the cross.
tga('&bouton_lo.tga', 32, 32, 24, sub {
  my ($x, $y) = @_;
  my $edge = ($x >= 3 && $x <= 28 && $y >= 3 && $y <= 28) && ($x <= 5 || $x >= 26 || $y <= 5 || $y >= 26);
  $edge ? (200, 200, 220) : (0, 0, 0);
});
tga('&bouton_hi.tga', 32, 32, 24, sub {
  my ($x, $y) = @_;
  my $on = $x >= 7 && $x <= 24 && (abs($x - $y) <= 2 || abs($x + $y - 31) <= 2);
  $on ? (255, 140, 40) : (0, 0, 0);
});
# The pointer: an arrow with a bright edge.
tga('&curseur.tga', 32, 32, 24, sub {
  my ($x, $y) = @_;
  return (0, 0, 0) unless in_triangle($x, $y, 1, 1, 1, 26, 20, 18);
  in_triangle($x, $y, 4, 6, 4, 21, 15, 16.5) ? (240, 240, 255) : (255, 150, 40);
});
# The back button and its highlight: an arrow pointing left.
for my $p (['&back1.tga', 150, 150, 170], ['&back2.tga', 255, 170, 60]) {
  my ($name, @c) = @$p;
  tga($name, 96, 48, 24, sub {
    my ($x, $y) = @_;
    my $on = in_triangle($x, $y, 6, 24, 40, 4, 40, 44) || ($x >= 40 && $x <= 88 && $y >= 16 && $y <= 32);
    $on ? @c : (0, 0, 0);
  });
}
# The save list: track, arrows, thumb, icons.
tga('load_slider.tga', 16, 256, 24, sub { my $v = ($_[0] == 0 || $_[0] == 15) ? 160 : 40 + 4 * abs($_[0] - 8); ($v, $v, $v + 30) });
for my $p (['&load_up.tga', 1, 170], ['&load_down.tga', 0, 170], ['&load_up_hi.tga', 1, 255], ['&load_down_hi.tga', 0, 255]) {
  my ($name, $up, $v) = @$p;
  tga($name, 24, 24, 24, sub {
    my ($x, $y) = @_;
    my $on = $up ? in_triangle($x, $y, 12, 3, 21, 20, 3, 20) : in_triangle($x, $y, 12, 20, 21, 3, 3, 3);
    $on ? ($v, $v * 0.8, $v * 0.5) : (0, 0, 0);
  });
}
tga('&load_bouton.tga', 16, 16, 24, sub { dist($_[0], $_[1], 7.5, 7.5) < 7 ? (230, 180, 90) : (0, 0, 0) });
for my $lit (0, 1) {
  my $s = $lit ? '_hi' : '';
  my @c = $lit ? (255, 160, 50) : (160, 160, 190);
  tga("&load_lo$s.tga", 128, 128, 24, sub {
    my ($x, $y) = @_;
    my $tray = $y >= 96 && $y <= 108 && $x >= 16 && $x <= 112;
    my $arrow = in_triangle($x, $y, 64, 90, 36, 58, 92, 58) || ($x >= 54 && $x <= 74 && $y >= 16 && $y <= 58);
    ($tray || $arrow) ? @c : (0, 0, 0);
  });
  tga("&save_lo$s.tga", 128, 128, 24, sub {
    my ($x, $y) = @_;
    my $body = $x >= 20 && $x <= 108 && $y >= 20 && $y <= 108;
    my $label = $x >= 36 && $x <= 92 && $y >= 28 && $y <= 56;
    my $slot = $x >= 44 && $x <= 84 && $y >= 76 && $y <= 108;
    $body && !$label && !$slot ? @c : $label ? map { $_ * 0.5 } @c : (0, 0, 0);
  });
  tga("&delete_lo$s.tga", 128, 128, 24, sub {
    my ($x, $y) = @_;
    my $on = $x >= 24 && $x <= 104 && (abs($x - $y) <= 8 || abs($x + $y - 127) <= 8);
    $on ? @c : (0, 0, 0);
  });
}
# The pointer's sparkle: a four-pointed star.
tga('Eclat.tga', 32, 32, 24, sub {
  my ($dx, $dy) = (abs($_[0] - 15.5), abs($_[1] - 15.5));
  my $v = 255 * (exp(-$dx * $dy / 6) * exp(-($dx + $dy) / 18));
  ($v, $v, $v * 0.8);
});
# The dialog's frame: it darkens the menus behind it by its picture.
tga('DialogF.tga', 256, 128, 24, sub {
  my ($x, $y) = @_;
  my $edge = $x < 6 || $x > 249 || $y < 6 || $y > 121;
  $edge ? (60, 50, 40) : (200, 200, 210);
});
# The television of the save list, its noise frames and its glass.
tga('&load_tv.tga', 256, 192, 24, sub {
  my ($x, $y) = @_;
  return (0, 0, 0) if $x >= 24 && $x < 232 && $y >= 20 && $y < 172;
  my $v = 70 + 30 * sin($x / 20) * sin($y / 20);
  ($v, $v * 0.9, $v * 0.8);
});
for my $n ('bruit.tga', 'bruit1.tga', 'bruit2.tga', 'bruit3.tga') {
  tga($n, 128, 96, 24, sub { my $v = int(rand(200)); ($v, $v, $v) });
}
tga('Verre.tga', 128, 96, 24, sub { my $v = 70 * exp(-dist($_[0], $_[1], 40, 24) / 40); ($v, $v, $v * 1.1) });
PERL

"$kvxdata" archive pack "$work/Menus" "$game/Datas/Menus.gtz"
