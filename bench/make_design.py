#!/usr/bin/env python3
"""Writes a large design file for timing whole conversions: python3 bench/make_design.py MEGABYTES OUT.

The design is shaped like a real export: monsters, spells and items (many sharing names), levels of
100 x 100 cells with events on them, and a global object. Its size grows with the number of levels.
"""
import sys

megabytes = int(sys.argv[1])
out = open(sys.argv[2], "w")
target = megabytes << 20
written = 0


def put(text):
    global written
    out.write(text)
    written += len(text)


put('{\n  "art": [{"name": "walls"}],\n  "sounds": [],\n  "monsters": [\n')
put(",\n".join(
    '    {"class": "Humanoid", "name": "Orc %d", "id": %d, "attack_1_damage_bonus": 1, '
    '"attack_1_damage_dice_sides": 8, "attack_1_nbr_attacks_per_2_rounds": 2, "attack_1_num_damage_dice": 1, '
    '"attack_1_unarmed_damage_bonus": 0, "attack_1_unarmed_damage_dice_sides": 2, '
    '"attack_1_unarmed_nbr_attacks_per_2_rounds": 2, "attack_1_unarmed_num_damage_dice": 1, "icon_index": 3}'
    % (i, i) for i in range(2000)))
put('\n  ],\n  "spells": [\n')
put(",\n".join('    {"id": %d, "name": "Spell %d", "spell_level": 1}' % (i, i) for i in range(500)))
put('\n  ],\n  "items": [\n')
put(",\n".join(
    '    {"name": "Sword", "identified_name": "Sword %d", "id": %d, "price_platinum": 10, "rate": 1.5, '
    '"ready_slot": "weapon_hand", "weapon_type": "hand_thrown", "bundle_quantity": 0}' % (i % 700, i)
    for i in range(20000)))
put('\n  ],\n  "levels": [\n')
level = 0
while written < target:
    level += 1
    if level > 1:
        put(",\n")
    put('    {\n      "id": %d,\n      "config": {"name": "Level %d", "map_width": 100, "map_height": 100, '
        '"is_overland": %d, "entry_points": [{"id": 0, "facing": "north", "x": 1, "y": 1}], '
        '"art_slots": {"treasure": "", "camp": "camp", "Wall_1": "walls", "backdrop_1": "back.png"}, '
        '"zones": [{"id": 1, "name": "Z"}], "step_events": [], "rest_events": []},\n'
        '      "strings": [],\n      "map_grid": [\n' % (level, level, level % 2))
    cells = []
    for x in range(100):
        for y in range(100):
            cells.append(
                '        {"x": %d, "y": %d, "zone": 1, "event_id": %d, "backdrop": "none", '
                '"wall_north": "walls - slot 1", "wall_north_blockage": "Open", "wall_east": "none", '
                '"wall_east_blockage": "Blocked", "wall_south": "none", "wall_south_blockage": "Secret", '
                '"wall_west": "none", "wall_west_blockage": "Open"}' % (x, y, (x * 100 + y) % 250))
    put(",\n".join(cells))
    put('\n      ],\n      "events": [\n')
    put(",\n".join(
        '        {"id": %d, "type": "Text Statement", "trigger": "always", "text": "Line %d", '
        '"details": {"distance": "Nearby"}}' % (e, e) for e in range(1, 250)))
    put('\n      ]\n    }')
put('\n  ],\n  "global": {"design_name": "Big", "start_level": 1, "start_entrypoint": 0, '
    '"start_equipment_level": "poor"}\n}\n')
out.close()
print("%d levels, %.1f MB" % (level, written / 1048576.0))
