"""The code of docs/python.md runs as it stands: the study's picture is written and its figures are the
module's own for the buildings it describes."""
import os
import re
import shutil

import numpy as np
import pytest

import modeshape


def code_blocks(source):
    with open(os.path.join(source, "docs", "python.md"), encoding="utf-8") as f:
        page = f.read()
    return re.findall(r"^```python\n(.*?)^```$", page, re.S | re.M)


def test_the_first_example_runs(source):
    namespace = {}
    exec(code_blocks(source)[0], namespace)
    result = namespace["result"]
    assert result.storeys == 3
    assert result.spectrum.base_shear == result.spectrum.shears[0]


def test_the_study_writes_its_picture_and_collects_t1_and_the_base_shear(source, work, monkeypatch):
    pytest.importorskip("matplotlib")
    folder = os.path.join(work, "study")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(os.path.join(source, "docs", "examples", "twelve-storey.dat"), folder)
    monkeypatch.chdir(folder)
    namespace = {}
    exec(code_blocks(source)[1], namespace)

    with open("storey-3-study.png", "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
    factors, t1, shear = namespace["factors"], np.array(namespace["t1"]), namespace["base_shear"]
    assert len(t1) == len(shear) == len(factors) == 36
    # A stiffer storey makes every eigenvalue larger: the first period falls all the way.
    assert np.all(np.diff(t1) < 0)
    # Each point is the module's own result for the building it stands for.
    example = modeshape.Building.read("twelve-storey.dat")
    spectrum = "gb50011:alpha_max=0.08,tg=0.35"
    stiffness = example.stiffness.copy()
    stiffness[2] *= factors[5]
    expected = modeshape.Building(example.mass, stiffness).analyze(spectrum=spectrum)
    assert (t1[5], shear[5]) == (expected.periods[0], expected.spectrum.base_shear)


def test_help_explains_the_building():
    text = modeshape.Building.__doc__
    assert "Building(mass, stiffness, height=None, weight=None" in text
    assert "storey 3, stiffness:" in text
    assert "design=" in modeshape.Building.analyze.__doc__
