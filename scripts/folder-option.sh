# The one optional "--<name> <folder>" (and --help) of scripts/package-windows.sh and
# scripts/windows-package-check.sh. Sourced with the script's arguments after setting
# folder_option_name (and folder_option_create=1 to make a missing folder); sets folder_option
# to the folder's absolute path, or to "" without the option. --help, and a wrong argument,
# print the script's header comment.
folder_option=""
folder_option_usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
case ${1:-} in
"") ;;
-h | --help) folder_option_usage; exit 0 ;;
"--$folder_option_name")
    (($# == 2)) || { folder_option_usage >&2; exit 2; }
    [[ ${folder_option_create:-0} != 1 ]] || mkdir -p "$2"
    folder_option=$(cd "$2" && pwd)
    ;;
*) folder_option_usage >&2; exit 2 ;;
esac
