"""Locales for tests of the messages in the user's language.

A test machine need not have the Portuguese locales generated (a school's machines do), so
locale_env compiles the ones a test asks for into a scratch folder once, from the locale
sources of Debian's locales package, and gives the environment that selects one of them.
"""
import os
import subprocess


def locale_env(scratch, name):
    """The environment that runs a program in locale name ("pt_PT.UTF-8"), compiled under
    scratch when needed."""
    folder = os.path.join(scratch, "locales")
    if not os.path.isdir(os.path.join(folder, name)):
        os.makedirs(folder, exist_ok=True)
        language, charset = name.split(".")
        subprocess.run(["localedef", "-i", language, "-c", "-f", charset,
                        os.path.join(folder, name)], check=True, capture_output=True)
    # LC_ALL too: a variable of one category left in the environment (Python itself sets
    # LC_CTYPE=C.UTF-8 where it starts with no locale) would otherwise win over LANG for it.
    return {"LOCPATH": folder, "LANG": name, "LC_ALL": name, "LANGUAGE": ""}
