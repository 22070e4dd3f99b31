#!/bin/sh
# help-browser.sh: the browser that Wine's winebrowser starts in the prefix of scripts/run.sh,
# which names the real one in Q9_HELP_BROWSER. winebrowser turns a Windows path into a file URL
# of the Unix path, but a help topic comes as a path with an anchor ("Z:\...\Q9GuiFile.html#top"),
# which it hands on as "file://Z:\...#top": that becomes the file URL here.
url=$1
case $url in
file://[A-Za-z]:\\*)
  path=${url#file://}
  anchor=
  case $path in *'#'*) anchor="#${path#*#}"; path=${path%%#*} ;; esac
  drive=$(printf '%s' "$path" | cut -c1 | tr '[:lower:]' '[:upper:]')
  rest=$(printf '%s' "$path" | cut -c3- | tr '\\' '/')
  case $drive in
  Z) unix=$rest ;;
  *) unix=${WINEPREFIX:-$HOME/.wine}/drive_$(printf '%s' "$drive" | tr '[:upper:]' '[:lower:]')$rest ;;
  esac
  url="file://$(printf '%s' "$unix" | sed 's/%/%25/g; s/ /%20/g; s/#/%23/g')$anchor"
  ;;
esac
exec "${Q9_HELP_BROWSER:?the browser is not named}" "$url"
