"""The options CTest gives the tests: the batch tool, the source tree and a folder to work in."""
import json
import os
import subprocess

import pytest


def pytest_addoption(parser):
    parser.addoption("--batch", required=True, help="modeshape-batch")
    parser.addoption("--source", required=True, help="the source tree")
    parser.addoption("--work", required=True, help="a folder for the files the tests write")


@pytest.fixture(scope="session")
def source(request):
    return os.path.abspath(request.config.getoption("--source"))


@pytest.fixture(scope="session")
def work(request):
    folder = os.path.abspath(request.config.getoption("--work"))
    os.makedirs(folder, exist_ok=True)
    return folder


class Batch:
    """modeshape-batch run as a user runs it, in the C locale (its numbers are written with a full stop)."""

    def __init__(self, path):
        self.path = path

    def run(self, *args, stdin=None):
        return subprocess.run([self.path, *args], input=stdin, capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C"))

    def json(self, model, *options):
        out = self.run("--json", *options, "-o", "-", model)
        assert out.returncode == 0, out.stderr
        return json.loads(out.stdout)

    def jsonl(self, lines, *options):
        """The result lines for the model lines, and the tool's standard error."""
        out = self.run("--jsonl", "-", *options, stdin="".join(json.dumps(line) + "\n" for line in lines))
        return [json.loads(line) for line in out.stdout.splitlines()], out.stderr


@pytest.fixture(scope="session")
def batch(request):
    return Batch(os.path.abspath(request.config.getoption("--batch")))
